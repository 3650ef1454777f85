#pragma once
// Helpers shared by the test suites.

#include <QString>

namespace TestSupport {

// Folder of the source tree and of the built data files (template, sample plan).
QString sourceDir();
QString dataBuildDir();

} // namespace TestSupport
