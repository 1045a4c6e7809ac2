#pragma once

#include <QStringView>
#include <Qt>

// Which way a line runs, as the toolkit finds it: by its first letter that
// has a direction, none inside an isolate (from LRI, RLI or FSI to the PDI
// that closes it, or to the line's end); embeddings and overrides turn
// nothing. Auto where no letter has one.
Qt::LayoutDirection lineDirection(QStringView text);
