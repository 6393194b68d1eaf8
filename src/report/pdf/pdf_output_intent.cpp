/*
 * Queues two objects, the embedded profile and the intent that refers to it by its reserved
 * number.
 */
#include "report/pdf/pdf_output_intent.h"

#include "report/pdf/pdf_object_writer.h"
#include "report/pdf/srgb_profile.h"

namespace r214::report {

int writeSrgbOutputIntent(PdfObjectWriter& objects) {
    const int intent = objects.reserve();
    const int profile = objects.reserve();
    const QByteArrayView bytes = srgbProfile();
    // /N counts the profile's colour components, three for RGB; the object writer puts /Length and
    // /Filter before the closing brackets.
    objects.addStream(profile, "<</N 3>>", std::string(bytes.data(), size_t(bytes.size())));
    PdfBuffer out;
    out << "<</Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1) /Info (sRGB IEC61966-2.1)"
           " /RegistryName (http://www.color.org) /DestOutputProfile "
        << profile << " 0 R>>";
    objects.add(intent, std::move(out.bytes()));
    return intent;
}

}  // namespace r214::report
