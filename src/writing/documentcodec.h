#pragma once
// The stored form of the program's rich-text documents: chapter bodies and
// the report's page header and footer.
//
// A stored document is a self-contained, versioned byte string: a magic
// header, the format version, the payload length and a CRC-32 of the
// payload, then the payload itself: a table of every format the document
// uses (character, paragraph, list, frame, table and cell formats with all
// their properties, picture bytes, item names and displayed sizes included),
// the document's frames, blocks, fragments, lists and tables in document
// order, and the bytes of image resources that no format carries.
//
// Table snapshots and figure fields are kinds of objects added later: a
// document is written with the oldest format version that holds what it
// contains, so a document without them keeps the bytes it always had. A
// figure field whose reference or text is malformed is refused.
//
// Encoding is deterministic: decoding and re-encoding gives the same bytes.
// Decoding treats its input as untrusted: every length is checked against
// the bytes that remain, nesting and table sizes are bounded, and so is what
// the whole document expands to (table and snapshot cells, nested tables,
// paragraphs, characters, forced page breaks), so that a few bytes cannot
// make the report lay out millions of cells. Pictures come only from bytes
// stored in the document: every picture name gets a resource (its bytes or
// an empty placeholder) and SVG drawings lose links to outside files
// (planresources.h).

#include "errors.h"

#include <QByteArray>

class QTextDocument;

// A stored document that cannot be read: not a document, truncated, damaged
// or written by a newer version of the program. The message is in Spanish.
class EDocumentFormat : public EOrvalia {
public:
    using EOrvalia::EOrvalia;
};

namespace DocumentCodec {

// The stored form of the document.
QByteArray Encode(const QTextDocument &document);

// Replaces the document's content with the stored document. Bytes that are
// not a document, truncated, damaged, of a newer version or past the bounds
// above: throws EDocumentFormat and leaves the document empty. An empty byte array decodes
// to an empty document without error (a chapter never written). Registers
// the vector-picture handler on the document and re-adds image resources.
void Decode(const QByteArray &bytes, QTextDocument *document);

} // namespace DocumentCodec
