#pragma once

#include <QByteArrayView>

namespace r214::report {

// The bytes of the sRGB ICC profile the build embeds (icc-profiles-free's sRGB.icc).
QByteArrayView srgbProfile();

}  // namespace r214::report
