#pragma once

namespace r214::report {

class PdfObjectWriter;

// Writes the sRGB output intent that gives the pages' DeviceRGB colours their meaning for an
// archive reader, with the ICC profile embedded; returns the intent's object number, for the
// catalog's /OutputIntents.
int writeSrgbOutputIntent(PdfObjectWriter& objects);

}  // namespace r214::report
