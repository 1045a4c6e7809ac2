#pragma once

// Makes screen readers meet every TEdit as editable text that they read and
// set, with its caret and selection. Called once by the application at start-up.
void installFieldAccessible();
