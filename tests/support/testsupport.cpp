#include "testsupport.h"

namespace TestSupport {

QString sourceDir() { return QStringLiteral(ORV_SOURCE_DIR); }
QString dataBuildDir() { return QStringLiteral(ORV_DATA_BUILD_DIR); }

} // namespace TestSupport
