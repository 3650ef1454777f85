#pragma once
// The encoding of text-format property values in the stored document format
// (bytes written and read through bytestream.h). The document codec turns
// the reader's exceptions into EDocumentFormat.

#include "bytestream.h"

#include <QTextFormat>
#include <QVariant>

// A format as its type and every property whose value the codec knows how to
// store (numbers, texts, bytes, colours, brushes, pens, lengths and lists of
// them, tab stops); the object index, which is internal to one document, is
// left out.
void WriteFormat(ByteWriter &out, const QTextFormat &format);
// Reads a format written by WriteFormat; throws CodecTruncated or
// CodecDamaged.
QTextFormat ReadFormat(ByteReader &in);
