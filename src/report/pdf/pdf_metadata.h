#pragma once

#include <QDateTime>
#include <QString>
#include <string>

namespace r214::report {

// What a PDF's document information says of it. Creator and producer are the library's name and
// version.
struct PdfDocumentInfo {
    QString title;
    QString subject;    // left out when empty
    QString author;     // left out when empty
    QDateTime created;  // left out when invalid; written with its offset from UTC
};

// The document information dictionary.
std::string pdfInfoDictionary(const PdfDocumentInfo& info);

// The same information as an XMP packet for the catalog's metadata stream, with the archive
// level the document claims (PDF/A-2b): an archive reader compares the two, so every entry of
// the dictionary has its property here with the same value.
std::string pdfXmpPacket(const PdfDocumentInfo& info);

}  // namespace r214::report
