/*
 * Writes a document's title, subject, author, creation date and creator in two forms, a PDF
 * dictionary and an XMP packet. Both functions leave out an empty subject or author and an invalid
 * date by the same tests, so a field added to one needs its counterpart in the other. The small
 * helpers turn dates and texts into the syntax of each form.
 */
#include "report/pdf/pdf_metadata.h"

#include "report/pdf/pdf_buffer.h"

#include <cstdlib>

namespace r214::report {

namespace {

// The library's build gives its version to this file alone.
const QString creator = QStringLiteral("R214 " R214_VERSION);

// A date as the information dictionary writes it, with the local time's offset from UTC:
// D:20261215143000-03'00'.
QByteArray pdfDate(const QDateTime& time) {
    // The offset comes in seconds: -12600 becomes -210 minutes, written -03'30'. Hours and minutes
    // are split from the absolute value and the sign is taken from the whole offset, so it
    // survives when the hours are 00.
    const int offsetMinutes = time.offsetFromUtc() / 60;
    const int minutes = std::abs(offsetMinutes);
    return time.toString(QStringLiteral("'D:'yyyyMMddHHmmss")).toLatin1() + (offsetMinutes < 0 ? '-' : '+') +
           QByteArray::number(minutes / 60).rightJustified(2, '0') + '\'' +
           QByteArray::number(minutes % 60).rightJustified(2, '0') + '\'';
}

// The same instant as XMP writes it: 2026-12-15T14:30:00-03:00.
QByteArray xmpDate(const QDateTime& time) {
    // Splits the offset as pdfDate does; only the separators differ.
    const int offsetMinutes = time.offsetFromUtc() / 60;
    const int minutes = std::abs(offsetMinutes);
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + (offsetMinutes < 0 ? '-' : '+') +
           QByteArray::number(minutes / 60).rightJustified(2, '0') + ':' +
           QByteArray::number(minutes % 60).rightJustified(2, '0');
}

// XML allows no control characters but tab and line breaks; a database text may hold any.
QByteArray xmlText(QString text) {
    // One replacement for each bad character, made in the function's own copy of the text.
    // Escaping comes afterwards and deals with the markup characters.
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = QChar::ReplacementCharacter;
    return text.toHtmlEscaped().toUtf8();
}

// XMP defines title and description as language alternatives, so even a single text needs the
// rdf:Alt list with an x-default entry.
QByteArray alternative(const char* property, const QString& text) {
    return QByteArray("   <") + property + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xmlText(text) +
           "</rdf:li></rdf:Alt></" + property + ">\n";
}

}  // namespace

std::string pdfInfoDictionary(const PdfDocumentInfo& info) {
    PdfBuffer out;
    out << "<</Title ";
    out.textString(info.title);
    if (!info.subject.isEmpty()) {
        out << " /Subject ";
        out.textString(info.subject);
    }
    if (!info.author.isEmpty()) {
        out << " /Author ";
        out.textString(info.author);
    }
    // The date holds only digits, signs, apostrophes and the D: prefix, so it can stand between
    // parentheses without escaping.
    if (info.created.isValid()) out << " /CreationDate (" << pdfDate(info.created) << ')';
    out << " /Creator ";
    out.textString(creator);
    out << " /Producer ";
    out.textString(creator);
    out << ">>";
    // bytes() returns a reference, so without the move the whole string would be copied.
    return std::move(out.bytes());
}

std::string pdfXmpPacket(const PdfDocumentInfo& info) {
    // The begin attribute holds the UTF-8 byte-order mark, matching the UTF-8 that xmlText
    // produces.
    QByteArray xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\""
        " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
        "   <pdfaid:part>2</pdfaid:part>\n"
        "   <pdfaid:conformance>B</pdfaid:conformance>\n"
        "   <dc:format>application/pdf</dc:format>\n";
    xmp += alternative("dc:title", info.title);
    if (!info.subject.isEmpty()) xmp += alternative("dc:description", info.subject);
    // XMP keeps creators as an ordered list; the author text goes in whole as its one entry.
    if (!info.author.isEmpty())
        xmp += "   <dc:creator><rdf:Seq><rdf:li>" + xmlText(info.author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (info.created.isValid()) xmp += "   <xmp:CreateDate>" + xmpDate(info.created) + "</xmp:CreateDate>\n";
    xmp += "   <xmp:CreatorTool>" + xmlText(creator) + "</xmp:CreatorTool>\n";
    xmp += "   <pdf:Producer>" + xmlText(creator) + "</pdf:Producer>\n";
    // end="r" marks the packet as read-only, so it needs no padding for edits in place.
    xmp += "  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>";
    return xmp.toStdString();
}

}  // namespace r214::report
