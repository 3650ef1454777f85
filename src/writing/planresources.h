#pragma once
// PlanResources: the pictures of the program's rich-text documents come only
// from bytes stored in the plan.
//
// A picture in a document is named; Qt looks a name the document does not
// hold as a resource up by itself, reading it as a file path or a "file:"
// address (and loading the name as an image file when the resource is a null
// image), and QtSvg follows the links of an SVG <image>. A plan comes from
// anyone, so nothing in it may make the program read a file of the user's
// disk (or wait on a pipe): a decoded document holds a resource for every
// picture name it uses (the picture's own stored bytes, or an empty
// placeholder), a document built from decoded ones takes their resources
// along, and SVG pictures lose their references to anything outside their
// own bytes when they are read.

#include <QByteArray>
#include <QImage>

class QTextDocument;

namespace PlanResources {

// Adds to `to` the picture resources of every picture name of `from`, a
// document decoded from plan data (which holds one for each), so that
// inserting from's content into `to` leaves no name for Qt to look up.
void CopyPictures(const QTextDocument &from, QTextDocument *to);

// A transparent 1 × 1 image standing for a picture whose bytes are missing
// or unreadable. Unlike a null image it stops Qt from loading the name
// itself.
QImage Placeholder();
bool IsPlaceholder(const QImage &image);

// The SVG without the elements that refer to anything but its own bytes
// (an <image> whose link is not a "data:" address); the same bytes when it
// has none. Bytes that are no well-formed XML come back empty: the picture
// shows nothing rather than being read by a lenient parser.
QByteArray WithoutExternalReferences(const QByteArray &svg);

// Picture bytes as stored in a plan, safe to decode: an SVG picture (which
// Qt's image readers would render, links included) without its external
// references, a compressed SVG refused (empty), any other bytes unchanged.
QByteArray SafeImageBytes(const QByteArray &bytes);

} // namespace PlanResources
