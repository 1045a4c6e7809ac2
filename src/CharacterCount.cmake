# The character count: UTF-16 text and ICU (the target ICU::uc), no toolkit;
# the Linux and the Windows programs share it.
add_library(dlina_count STATIC ${CMAKE_CURRENT_LIST_DIR}/CharacterCount.cpp ${CMAKE_CURRENT_LIST_DIR}/CharacterCount.h)
target_include_directories(dlina_count PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dlina_count PUBLIC ICU::uc dlina_build)
