#include "rtfreader.h"

#include "embeddedpicture.h"
#include "rtfcodepage.h"
#include "rtftables.h"
#include "rtftokenizer.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QStringDecoder>
#include <QTextTable>

#include <array>
#include <climits>
#include <map>

// The reader is a small pipeline: the tokenizer splits the bytes into
// tokens; the reader keeps a stack of group states, each naming the
// destination its group's text and control words go to; the destinations
// (document text, font table, colour table, picture, field instruction and
// the ignored ones: stylesheet, information, headers and footers,
// footnotes…) act on them; the document text ends up in RtfOutput, which
// writes through the cursor. Control words are looked up in sorted keyword
// tables.

namespace {

// Bounds of what an RTF document may make the reader keep.
constexpr int MaxDepth = 200;
constexpr int MaxTableEntries = 4096;          // fonts, colours
constexpr qsizetype MaxPictureBytes = 32 << 20;

class RtfReader;

// One RTF destination. The reader holds one of each kind; a group names the
// one its content goes to, and a group opened inside it keeps it unless its
// first control word names another. The default of every operation is to
// drop what it is given.
class Destination {
public:
    explicit Destination(RtfReader &reader) : m_reader(reader) {}
    virtual ~Destination() = default;
    Destination(const Destination &) = delete;
    Destination &operator=(const Destination &) = delete;

    // A group's first control word made this the group's destination.
    virtual void begin() {}
    // A group read in this destination closed; own: the group that made it
    // the destination (the group around it has another one).
    virtual void groupEnded(bool own) { Q_UNUSED(own) }
    // Everything inside is dropped, control words included.
    virtual bool ignoresAll() const { return false; }
    // The text of the document: the only destination paragraphs end in.
    virtual bool isDocumentText() const { return false; }
    // Bytes of text before any \uN fallback is skipped; true when taken
    // whole as data (a picture's hexadecimal digits).
    virtual bool takeRawText(QByteArrayView bytes) { Q_UNUSED(bytes) return false; }
    // Bytes of text after the fallback; decoded in the code page and given
    // to character() by default.
    virtual void text(QByteArrayView bytes);
    // A \'hh byte; true when taken as data rather than as text.
    virtual bool takeHexByte(int value) { Q_UNUSED(value) return false; }
    virtual void binary(QByteArrayView bytes) { Q_UNUSED(bytes) }
    // A decoded character of text.
    virtual void character(QChar c) { Q_UNUSED(c) }
    // A character given by a control word or symbol (\tab, \~, \uN…).
    virtual void special(const QString &s) { Q_UNUSED(s) }
    // A control word that does not open a destination.
    virtual void controlWord(const RtfToken &token) { Q_UNUSED(token) }

protected:
    RtfReader &m_reader;
};

// The document's text: characters and the character, paragraph and table
// control words, into RtfOutput.
class DocumentText final : public Destination {
public:
    using Destination::Destination;
    bool isDocumentText() const override { return true; }
    void text(QByteArrayView bytes) override;
    void character(QChar c) override;
    void special(const QString &s) override;
    void controlWord(const RtfToken &token) override;
};

// \fonttbl: "\fN\fcharsetN name;" entries, each in a group of its own or
// one after the other.
class FontTable final : public Destination {
public:
    using Destination::Destination;
    void groupEnded(bool own) override;
    void character(QChar c) override;
    void controlWord(const RtfToken &token) override;

private:
    void endEntry();
    int m_entry = -1;
    QString m_name;
};

// \colortbl: "\redN\greenN\blueN;" entries; an entry without them is the
// automatic colour (an invalid QColor).
class ColorTable final : public Destination {
public:
    using Destination::Destination;
    void character(QChar c) override;
    void controlWord(const RtfToken &token) override;

private:
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_set = false;
};

// \pict: the picture's kind, sizes and bytes (hexadecimal digits or \bin).
class Picture final : public Destination {
public:
    using Destination::Destination;
    void begin() override { m_picture = Data(); }
    void groupEnded(bool own) override;
    bool takeRawText(QByteArrayView digits) override;
    bool takeHexByte(int value) override;
    void binary(QByteArrayView bytes) override;
    void character(QChar c) override;
    void controlWord(const RtfToken &token) override;

private:
    struct Data {
        enum Kind { None, Png, Jpeg, Other } kind = None;
        QByteArray bytes;
        int nibble = -1;
        double widthGoal = 0, heightGoal = 0;   // twips
        double width = 0, height = 0;           // picture units
        double scaleX = 100, scaleY = 100;
    };
    void nibble(int value);
    Data m_picture;
};

// \fldinst: the instruction of a field; a HYPERLINK gives the field's
// result text (read in the document text) its link.
class FieldInstruction final : public Destination {
public:
    using Destination::Destination;
    void begin() override { m_instruction.clear(); }
    void groupEnded(bool own) override;
    void character(QChar c) override { m_instruction += c; }
    void special(const QString &s) override { m_instruction += s; }
    void controlWord(const RtfToken &token) override;

private:
    QString m_instruction;
};

// The destinations whose content is not kept: \stylesheet, \info, headers
// and footers, footnotes, annotations, list tables, bookmarks, and every
// ignorable destination (\*) the reader does not know.
class Ignored final : public Destination {
public:
    using Destination::Destination;
    bool ignoresAll() const override { return true; }
};

struct GroupState {
    Destination *destination = nullptr;
    QTextCharFormat format;
    int font = -1;
    int unicodeSkip = 1;   // \ucN: fallback characters after each \uN
    int codePage = 0;      // of the current font's \fcharset; 0: the document's
    bool hidden = false;
};

// --- keyword tables ---------------------------------------------------------

// Control words that open a destination, when first in their group.
enum class DestinationWord { FontTable, ColorTable, Picture, FieldInstruction, DocumentPart, Ignored };

constexpr std::array<RtfKeyword<DestinationWord>, 48> DestinationWords{{
    {"annotation", DestinationWord::Ignored},
    {"author", DestinationWord::Ignored},
    {"bkmkend", DestinationWord::Ignored},
    {"bkmkstart", DestinationWord::Ignored},
    {"colorschememapping", DestinationWord::Ignored},
    {"colortbl", DestinationWord::ColorTable},
    {"comment", DestinationWord::Ignored},
    {"datastore", DestinationWord::Ignored},
    {"doccomm", DestinationWord::Ignored},
    {"field", DestinationWord::DocumentPart},
    {"filetbl", DestinationWord::Ignored},
    {"fldinst", DestinationWord::FieldInstruction},
    {"fldrslt", DestinationWord::DocumentPart},
    {"fonttbl", DestinationWord::FontTable},
    {"footer", DestinationWord::Ignored},
    {"footerf", DestinationWord::Ignored},
    {"footerl", DestinationWord::Ignored},
    {"footerr", DestinationWord::Ignored},
    {"footnote", DestinationWord::Ignored},
    {"header", DestinationWord::Ignored},
    {"headerf", DestinationWord::Ignored},
    {"headerl", DestinationWord::Ignored},
    {"headerr", DestinationWord::Ignored},
    {"info", DestinationWord::Ignored},
    {"keywords", DestinationWord::Ignored},
    {"latentstyles", DestinationWord::Ignored},
    {"listoverridetable", DestinationWord::Ignored},
    {"listtable", DestinationWord::Ignored},
    {"listtext", DestinationWord::DocumentPart},
    {"nonshppict", DestinationWord::Ignored},
    {"objdata", DestinationWord::Ignored},
    {"object", DestinationWord::DocumentPart},
    {"operator", DestinationWord::Ignored},
    {"pict", DestinationWord::Picture},
    {"pn", DestinationWord::Ignored},
    {"pntext", DestinationWord::DocumentPart},
    {"result", DestinationWord::DocumentPart},
    {"revtbl", DestinationWord::Ignored},
    {"rsidtbl", DestinationWord::Ignored},
    {"shppict", DestinationWord::DocumentPart},
    {"stylesheet", DestinationWord::Ignored},
    {"subject", DestinationWord::Ignored},
    {"tc", DestinationWord::Ignored},
    {"themedata", DestinationWord::Ignored},
    {"title", DestinationWord::Ignored},
    {"ud", DestinationWord::DocumentPart},
    {"upr", DestinationWord::Ignored},
    {"xe", DestinationWord::Ignored},
}};
static_assert(RtfKeywordsSorted(DestinationWords));

enum class CharacterWord {
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, Super, Sub, NoSuperSub, FontSize, Font,
    Foreground, Background, Hidden, UnicodeSkip, Unicode, AnsiCodePage, DefaultFont,
};

constexpr std::array<RtfKeyword<CharacterWord>, 26> CharacterWords{{
    {"ansicpg", CharacterWord::AnsiCodePage},
    {"b", CharacterWord::Bold},
    {"cb", CharacterWord::Background},
    {"cf", CharacterWord::Foreground},
    {"chcbpat", CharacterWord::Background},
    {"deff", CharacterWord::DefaultFont},
    {"f", CharacterWord::Font},
    {"fs", CharacterWord::FontSize},
    {"highlight", CharacterWord::Background},
    {"i", CharacterWord::Italic},
    {"nosupersub", CharacterWord::NoSuperSub},
    {"plain", CharacterWord::Plain},
    {"strike", CharacterWord::Strike},
    {"striked", CharacterWord::Strike},
    {"sub", CharacterWord::Sub},
    {"super", CharacterWord::Super},
    {"u", CharacterWord::Unicode},
    {"uc", CharacterWord::UnicodeSkip},
    {"ul", CharacterWord::Underline},
    {"uld", CharacterWord::Underline},
    {"uldash", CharacterWord::Underline},
    {"uldb", CharacterWord::Underline},
    {"ulnone", CharacterWord::UnderlineNone},
    {"ulth", CharacterWord::Underline},
    {"ulw", CharacterWord::Underline},
    {"v", CharacterWord::Hidden},
}};
static_assert(RtfKeywordsSorted(CharacterWords));

enum class ParagraphWord {
    Defaults, End, AlignLeft, AlignCentre, AlignRight, Justify, LeftIndent, RightIndent, FirstIndent,
    SpaceBefore, SpaceAfter, PageBreakBefore, TabRight, TabCentre, TabDecimal, TabStop,
};

constexpr std::array<RtfKeyword<ParagraphWord>, 17> ParagraphWords{{
    {"fi", ParagraphWord::FirstIndent},
    {"li", ParagraphWord::LeftIndent},
    {"pagebb", ParagraphWord::PageBreakBefore},
    {"par", ParagraphWord::End},
    {"pard", ParagraphWord::Defaults},
    {"qc", ParagraphWord::AlignCentre},
    {"qj", ParagraphWord::Justify},
    {"ql", ParagraphWord::AlignLeft},
    {"qr", ParagraphWord::AlignRight},
    {"ri", ParagraphWord::RightIndent},
    {"sa", ParagraphWord::SpaceAfter},
    {"sb", ParagraphWord::SpaceBefore},
    {"tb", ParagraphWord::TabStop},
    {"tqc", ParagraphWord::TabCentre},
    {"tqdec", ParagraphWord::TabDecimal},
    {"tqr", ParagraphWord::TabRight},
    {"tx", ParagraphWord::TabStop},
}};
static_assert(RtfKeywordsSorted(ParagraphWords));

// Control words that stand for a character, a page break or a section end.
struct SpecialWord {
    enum Kind { Character, PageBreak, SectionEnd } kind;
    char16_t character;
};

constexpr std::array<RtfKeyword<SpecialWord>, 14> SpecialWords{{
    {"bullet", {SpecialWord::Character, 0x2022}},
    {"emdash", {SpecialWord::Character, 0x2014}},
    {"emspace", {SpecialWord::Character, u' '}},
    {"endash", {SpecialWord::Character, 0x2013}},
    {"enspace", {SpecialWord::Character, u' '}},
    {"ldblquote", {SpecialWord::Character, 0x201C}},
    {"line", {SpecialWord::Character, QChar::LineSeparator}},
    {"lquote", {SpecialWord::Character, 0x2018}},
    {"page", {SpecialWord::PageBreak, 0}},
    {"qmspace", {SpecialWord::Character, u' '}},
    {"rdblquote", {SpecialWord::Character, 0x201D}},
    {"rquote", {SpecialWord::Character, 0x2019}},
    {"sect", {SpecialWord::SectionEnd, 0}},
    {"tab", {SpecialWord::Character, u'\t'}},
}};
static_assert(RtfKeywordsSorted(SpecialWords));

enum class PictureWord { Png, Jpeg, Other, WidthGoal, HeightGoal, Width, Height, ScaleX, ScaleY };

constexpr std::array<RtfKeyword<PictureWord>, 13> PictureWords{{
    {"dibitmap", PictureWord::Other},
    {"emfblip", PictureWord::Other},
    {"jpegblip", PictureWord::Jpeg},
    {"macpict", PictureWord::Other},
    {"pich", PictureWord::Height},
    {"pichgoal", PictureWord::HeightGoal},
    {"picscalex", PictureWord::ScaleX},
    {"picscaley", PictureWord::ScaleY},
    {"picw", PictureWord::Width},
    {"picwgoal", PictureWord::WidthGoal},
    {"pngblip", PictureWord::Png},
    {"wbitmap", PictureWord::Other},
    {"wmetafile", PictureWord::Other},
}};
static_assert(RtfKeywordsSorted(PictureWords));

enum class ColorWord { Red, Green, Blue };

constexpr std::array<RtfKeyword<ColorWord>, 3> ColorWords{{
    {"blue", ColorWord::Blue},
    {"green", ColorWord::Green},
    {"red", ColorWord::Red},
}};
static_assert(RtfKeywordsSorted(ColorWords));

// --- the reader -------------------------------------------------------------

class RtfReader {
public:
    RtfReader(const QByteArray &rtf, QTextCursor &cursor) : m_tokens(rtf), m_out(cursor)
    {
        m_state.destination = &m_documentText;
        m_state.format = cursor.charFormat();
        m_baseFormat = m_state.format;
    }

    void run()
    {
        for (;;) {
            const RtfToken token = m_tokens.next();
            if (token.kind != RtfToken::ControlWord && token.kind != RtfToken::ControlSymbol
                && token.kind != RtfToken::GroupStart) {
                m_destinationPending = false;
                m_ignorablePending = false;
            }
            switch (token.kind) {
            case RtfToken::End:
                finish();
                return;
            case RtfToken::GroupStart:
                push();
                break;
            case RtfToken::GroupEnd:
                if (!pop()) {
                    finish();
                    return;
                }
                break;
            case RtfToken::ControlWord:
                controlWord(token);
                break;
            case RtfToken::ControlSymbol:
                controlSymbol(token);
                break;
            case RtfToken::Text:
                text(token.text);
                break;
            case RtfToken::HexByte:
                hexByte(token.value);
                break;
            case RtfToken::Binary:
                m_state.destination->binary(token.text);
                break;
            }
        }
    }

    // --- what destinations use -------------------------------------------

    GroupState &state() { return m_state; }
    RtfOutput &output() { return m_paragraph; }
    QString &pendingText() { return m_text; }

    // A byte of text in the code page of the current font, or of the
    // document (\ansicpg); Windows-1252 when neither names one we know.
    // Code pages of two bytes per character keep their state in the decoder.
    void decodeByte(unsigned char b)
    {
        const int page = m_state.codePage ? m_state.codePage : m_codePage;
        if (page == 1252 || b < 0x80) {
            m_state.destination->character(RtfCodePage::FromCp1252(b));
            return;
        }
        auto it = m_decoders.find(page);
        if (it == m_decoders.end()) {
            const QByteArray name = page == 437 || page == 850 ? "IBM" + QByteArray::number(page)
                                  : page == 65001 ? QByteArray("UTF-8")
                                  : page == 10000 ? QByteArray("macintosh")
                                  : "windows-" + QByteArray::number(page);
            it = m_decoders.emplace(page, QStringDecoder(name.constData())).first;
        }
        if (!it->second.isValid()) {
            m_state.destination->character(RtfCodePage::FromCp1252(b));
            return;
        }
        const char byte = char(b);
        const QString decoded = it->second.decode(QByteArrayView(&byte, 1));
        for (QChar c : decoded)
            m_state.destination->character(c);
    }

    // The character, paragraph, table and special-character words of the
    // text destinations.
    void documentWord(const RtfToken &token)
    {
        if (characterWord(token) || paragraphWord(token) || m_paragraph.tableWord(token, m_colors))
            return;
        specialWord(token);
    }

    // A font table entry read: font number entry is called name.
    void addFont(int entry, const QString &name)
    {
        if (entry >= 0 && !name.isEmpty() && m_fontFamilies.size() < MaxTableEntries) {
            m_fontFamilies.insert(entry, QVariant(QStringList{name}));
            m_plainFont = NoFont;
        }
    }

    void addFontCharset(int entry, int charset)
    {
        if (entry >= 0 && m_fontCodePages.size() < MaxTableEntries)
            m_fontCodePages.insert(entry, codePageOfCharset(charset));
    }

    void addColor(const QColor &color)
    {
        if (m_colors.size() < MaxTableEntries)
            m_colors.append(color);
    }

private:
    void push()
    {
        flushText();
        m_skipFallback = 0;
        if (m_stack.size() >= MaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.append(m_state);
        m_destinationPending = true;
        m_ignorablePending = false;
    }

    // False when the closing brace has no group to close: the document ended.
    bool pop()
    {
        flushText();
        m_skipFallback = 0;
        if (m_overflow > 0) {
            --m_overflow;
            return true;
        }
        if (m_stack.isEmpty())
            return false;
        Destination *ended = m_state.destination;
        const bool own = m_stack.last().destination != ended;
        m_state = m_stack.takeLast();
        ended->groupEnded(own);
        return true;
    }

    void finish()
    {
        flushText();
        m_paragraph.endParagraph(false);
        m_paragraph.finish();
    }

    // --- text -----------------------------------------------------------

    void text(QByteArrayView bytes)
    {
        if (m_skipFallback == 0 && m_state.destination->takeRawText(bytes))
            return;
        qsizetype i = 0;
        for (; i < bytes.size() && m_skipFallback > 0; ++i)
            --m_skipFallback;
        m_state.destination->text(bytes.sliced(i));
    }

    void hexByte(int value)
    {
        if (m_state.destination->takeHexByte(value))
            return;
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        decodeByte(static_cast<unsigned char>(value));
    }

    static int codePageOfCharset(int charset)
    {
        switch (charset) {
        case 77: return 10000;
        case 128: return 932;
        case 129: return 949;
        case 134: return 936;
        case 136: return 950;
        case 161: return 1253;
        case 162: return 1254;
        case 163: return 1258;
        case 177: return 1255;
        case 178: return 1256;
        case 186: return 1257;
        case 204: return 1251;
        case 222: return 874;
        case 238: return 1250;
        case 254: return 437;
        default: return 0;   // ANSI, default, symbol: the document's code page
        }
    }

    void special(const QString &s)
    {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        m_state.destination->special(s);
    }

    // --- control words and symbols ----------------------------------------

    // Text is gathered between control words and goes out in the format of
    // the group it was read in.
    void flushText()
    {
        if (m_text.isEmpty())
            return;
        m_paragraph.addText(m_text, m_state.format);
        m_text.clear();
    }

    void controlSymbol(const RtfToken &token)
    {
        flushText();
        switch (token.symbol) {
        case '*':
            m_ignorablePending = true;
            return;
        case '~': special(QString(QChar(0xA0))); break;
        case '_': special(QString(QChar(0x2011))); break;
        case '-': break;   // optional hyphen
        case '\\': case '{': case '}': special(QString(QLatin1Char(token.symbol))); break;
        case '\r': case '\n': paragraphEnd(); break;
        default: break;
        }
        m_destinationPending = false;
    }

    void controlWord(const RtfToken &token)
    {
        flushText();
        const QByteArrayView w = token.word;
        const bool firstInGroup = m_destinationPending;
        const bool ignorable = m_ignorablePending;
        m_destinationPending = false;
        m_ignorablePending = false;
        if (m_state.destination->ignoresAll())
            return;
        if (m_skipFallback > 0 && !RtfWordIs(w, "u") && !RtfWordIs(w, "par")) {
            --m_skipFallback;
            return;
        }
        if (firstInGroup && enterDestination(w, ignorable))
            return;
        m_state.destination->controlWord(token);
    }

    // A group's first control word that names a destination makes it the
    // group's; true when it did. The parts of a document that hold text of
    // the document (field results, list text…) stay in the destination
    // around them, even when marked ignorable; other ignorable destinations
    // are ignored.
    bool enterDestination(QByteArrayView w, bool ignorable)
    {
        const DestinationWord *word = RtfLookup(DestinationWords, w);
        Destination *next = nullptr;
        switch (word ? *word : DestinationWord::Ignored) {
        case DestinationWord::FontTable: next = &m_fontTable; break;
        case DestinationWord::ColorTable: next = &m_colorTable; break;
        case DestinationWord::Picture: next = &m_picture; break;
        case DestinationWord::FieldInstruction: next = &m_fieldInstruction; break;
        case DestinationWord::DocumentPart: return false;
        case DestinationWord::Ignored:
            if (!word && !ignorable)
                return false;
            next = &m_ignored;
            break;
        }
        m_state.destination = next;
        next->begin();
        return true;
    }

    bool characterWord(const RtfToken &token)
    {
        const CharacterWord *word = RtfLookup(CharacterWords, token.word);
        if (!word)
            return false;
        QTextCharFormat &f = m_state.format;
        const bool on = !token.hasValue || token.value != 0;
        switch (*word) {
        case CharacterWord::Plain:
            if (m_plainFont != m_defaultFont) {
                m_plainFormat = m_baseFormat;
                setFamily(m_plainFormat, m_defaultFont);
                m_plainFont = m_defaultFont;
            }
            f = m_plainFormat;
            m_state.hidden = false;
            applyFont(m_defaultFont);
            break;
        case CharacterWord::Bold:
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
            break;
        case CharacterWord::Italic:
            f.setFontItalic(on);
            break;
        case CharacterWord::Underline:
            f.setFontUnderline(on);
            break;
        case CharacterWord::UnderlineNone:
            f.setFontUnderline(false);
            break;
        case CharacterWord::Strike:
            f.setFontStrikeOut(on);
            break;
        case CharacterWord::Super:
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            break;
        case CharacterWord::Sub:
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            break;
        case CharacterWord::NoSuperSub:
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
            break;
        case CharacterWord::FontSize:
            if (token.hasValue && token.value > 0 && token.value <= 3276 && f.fontPointSize() != token.value / 2.0)
                f.setFontPointSize(token.value / 2.0);
            break;
        case CharacterWord::Font:
            applyFont(token.value);
            break;
        case CharacterWord::Foreground: {
            const QColor c = m_colors.value(token.value);
            if (c.isValid())
                f.setForeground(c);
            else
                f.clearForeground();
            break;
        }
        case CharacterWord::Background: {
            const QColor c = m_colors.value(token.value);
            if (c.isValid())
                f.setBackground(c);
            else
                f.clearBackground();
            break;
        }
        case CharacterWord::Hidden:
            m_state.hidden = on;
            break;
        case CharacterWord::UnicodeSkip:
            m_state.unicodeSkip = qBound(0, token.value, 10);
            break;
        case CharacterWord::Unicode: {
            int code = token.value;
            if (code < 0)
                code += 65536;
            special(QString(QChar(char16_t(code & 0xFFFF))));
            m_skipFallback = m_state.unicodeSkip;
            break;
        }
        case CharacterWord::AnsiCodePage:
            if (token.value > 0)
                m_codePage = token.value;
            break;
        case CharacterWord::DefaultFont:
            m_defaultFont = token.value;
            break;
        }
        return true;
    }

    void applyFont(int index)
    {
        m_state.font = index;
        m_state.codePage = m_fontCodePages.value(index);
        setFamily(m_state.format, index);
    }

    // Gives format the family of font index; a format that has it already
    // is left as it is (and keeps sharing its data with the group around).
    void setFamily(QTextCharFormat &format, int index) const
    {
        const auto family = m_fontFamilies.constFind(index);
        if (family != m_fontFamilies.cend() && format.property(QTextFormat::FontFamilies) != *family)
            format.setProperty(QTextFormat::FontFamilies, *family);
    }

    bool paragraphWord(const RtfToken &token)
    {
        const ParagraphWord *word = RtfLookup(ParagraphWords, token.word);
        if (!word)
            return false;
        QTextBlockFormat &p = m_paragraph.format();
        const double pixels = token.value / 15.0;
        switch (*word) {
        case ParagraphWord::Defaults:
            m_paragraph.resetFormat();
            break;
        case ParagraphWord::End:
            m_skipFallback = 0;
            paragraphEnd();
            break;
        case ParagraphWord::AlignLeft:
            p.setAlignment(Qt::AlignLeft);
            break;
        case ParagraphWord::AlignCentre:
            p.setAlignment(Qt::AlignHCenter);
            break;
        case ParagraphWord::AlignRight:
            p.setAlignment(Qt::AlignRight);
            break;
        case ParagraphWord::Justify:
            p.setAlignment(Qt::AlignJustify);
            break;
        case ParagraphWord::LeftIndent:
            p.setLeftMargin(qBound(0.0, pixels, 2000.0));
            break;
        case ParagraphWord::RightIndent:
            p.setRightMargin(qBound(0.0, pixels, 2000.0));
            break;
        case ParagraphWord::FirstIndent:
            p.setTextIndent(qBound(-2000.0, pixels, 2000.0));
            break;
        case ParagraphWord::SpaceBefore:
            p.setTopMargin(qBound(0.0, pixels, 2000.0));
            break;
        case ParagraphWord::SpaceAfter:
            p.setBottomMargin(qBound(0.0, pixels, 2000.0));
            break;
        case ParagraphWord::PageBreakBefore:
            p.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            break;
        case ParagraphWord::TabRight:
            m_tabType = QTextOption::RightTab;
            break;
        case ParagraphWord::TabCentre:
            m_tabType = QTextOption::CenterTab;
            break;
        case ParagraphWord::TabDecimal:
            m_tabType = QTextOption::DelimiterTab;
            break;
        case ParagraphWord::TabStop: {
            QList<QTextOption::Tab> tabs = p.tabPositions();
            if (tabs.size() < 64)
                tabs.append(QTextOption::Tab(qBound(0.0, pixels, 10000.0), m_tabType));
            p.setTabPositions(tabs);
            m_tabType = QTextOption::LeftTab;
            break;
        }
        }
        return true;
    }

    void paragraphEnd()
    {
        if (m_state.destination->isDocumentText())
            m_paragraph.endParagraph(true);
    }

    void specialWord(const RtfToken &token)
    {
        const SpecialWord *word = RtfLookup(SpecialWords, token.word);
        if (!word)
            return;
        switch (word->kind) {
        case SpecialWord::Character:
            special(QString(QChar(word->character)));
            break;
        case SpecialWord::PageBreak:
            m_paragraph.pageBreak();
            break;
        case SpecialWord::SectionEnd:
            paragraphEnd();
            break;
        }
    }

    RtfTokenizer m_tokens;
    QTextCursor &m_out;
    RtfOutput m_paragraph{m_out};
    // The destinations, one of each kind.
    DocumentText m_documentText{*this};
    FontTable m_fontTable{*this};
    ColorTable m_colorTable{*this};
    Picture m_picture{*this};
    FieldInstruction m_fieldInstruction{*this};
    Ignored m_ignored{*this};
    // The groups open and the state of the innermost.
    GroupState m_state;
    QList<GroupState> m_stack;
    int m_overflow = 0;                    // groups past MaxDepth, not kept
    bool m_destinationPending = false;     // the next control word is a group's first
    bool m_ignorablePending = false;       // after \*
    int m_skipFallback = 0;                // fallback characters of \uN still to skip
    // Character formats.
    QTextCharFormat m_baseFormat;          // the cursor's, where reading began
    static constexpr int NoFont = INT_MIN;
    int m_plainFont = NoFont;              // the default font m_plainFormat was made with
    QTextCharFormat m_plainFormat;         // what \plain gives
    int m_defaultFont = 0;
    // The tables the document declared.
    QHash<int, QVariant> m_fontFamilies;   // by font number: the family list of a format
    QHash<int, int> m_fontCodePages;
    QList<QColor> m_colors;
    // Decoding of text.
    int m_codePage = 1252;
    std::map<int, QStringDecoder> m_decoders;
    QTextOption::TabType m_tabType = QTextOption::LeftTab;   // of the next \tx
    QString m_text;                        // text read, not yet given to the output
};

// --- the destinations ---------------------------------------------------------

void Destination::text(QByteArrayView bytes)
{
    for (char b : bytes)
        m_reader.decodeByte(static_cast<unsigned char>(b));
}

void DocumentText::text(QByteArrayView bytes)
{
    if (m_reader.state().hidden)
        return;
    // ASCII goes to the text as it is, in runs.
    QString &out = m_reader.pendingText();
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype end = i;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
            ++end;
        out.append(QLatin1StringView(bytes.sliced(i, end - i)));
        if (end < bytes.size())
            m_reader.decodeByte(static_cast<unsigned char>(bytes[end++]));
        i = end;
    }
}

void DocumentText::character(QChar c)
{
    if (!m_reader.state().hidden)
        m_reader.pendingText() += c;
}

void DocumentText::special(const QString &s)
{
    if (!m_reader.state().hidden)
        m_reader.pendingText() += s;
}

void DocumentText::controlWord(const RtfToken &token)
{
    m_reader.documentWord(token);
}

void FontTable::groupEnded(bool own)
{
    // An entry in a group of its own ends with its group; the table's own
    // group ends an entry only when one is being read.
    if (!own || !m_name.isEmpty())
        endEntry();
}

void FontTable::character(QChar c)
{
    if (c == u';')
        endEntry();
    else if (m_name.size() < 256)
        m_name += c;
}

void FontTable::controlWord(const RtfToken &token)
{
    if (RtfWordIs(token.word, "f"))
        m_entry = token.value;
    else if (RtfWordIs(token.word, "fcharset") && m_entry >= 0)
        m_reader.addFontCharset(m_entry, token.value);
}

void FontTable::endEntry()
{
    QString name = m_name.trimmed();
    m_name.clear();
    if (name.endsWith(u';'))
        name.chop(1);
    m_reader.addFont(m_entry, name);
    m_entry = -1;
}

void ColorTable::character(QChar c)
{
    if (c != u';')
        return;
    m_reader.addColor(m_set ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_set = false;
}

void ColorTable::controlWord(const RtfToken &token)
{
    const ColorWord *word = RtfLookup(ColorWords, token.word);
    if (!word)
        return;
    const int v = qBound(0, token.value, 255);
    switch (*word) {
    case ColorWord::Red: m_red = v; break;
    case ColorWord::Green: m_green = v; break;
    case ColorWord::Blue: m_blue = v; break;
    }
    m_set = true;
}

void Picture::controlWord(const RtfToken &token)
{
    const PictureWord *word = RtfLookup(PictureWords, token.word);
    if (!word)
        return;
    const double v = token.value;
    switch (*word) {
    case PictureWord::Png: m_picture.kind = Data::Png; break;
    case PictureWord::Jpeg: m_picture.kind = Data::Jpeg; break;
    case PictureWord::Other: m_picture.kind = Data::Other; break;
    case PictureWord::WidthGoal: m_picture.widthGoal = v; break;
    case PictureWord::HeightGoal: m_picture.heightGoal = v; break;
    case PictureWord::Width: m_picture.width = v; break;
    case PictureWord::Height: m_picture.height = v; break;
    case PictureWord::ScaleX: m_picture.scaleX = v; break;
    case PictureWord::ScaleY: m_picture.scaleY = v; break;
    }
}

// The hexadecimal digits of a picture; other characters are skipped.
bool Picture::takeRawText(QByteArrayView digits)
{
    QByteArray &bytes = m_picture.bytes;
    int high = m_picture.nibble;
    for (char c : digits) {
        int value;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            continue;
        if (high < 0) {
            high = value;
        } else {
            if (bytes.size() < MaxPictureBytes)
                bytes.append(char(high << 4 | value));
            high = -1;
        }
    }
    m_picture.nibble = high;
    return true;
}

bool Picture::takeHexByte(int value)
{
    nibble(value >> 4);
    nibble(value & 15);
    return true;
}

void Picture::binary(QByteArrayView bytes)
{
    if (m_picture.bytes.size() + bytes.size() <= MaxPictureBytes)
        m_picture.bytes += bytes;
}

// Text after a \uN inside a picture, decoded: its digits still count.
void Picture::character(QChar c)
{
    if (c >= u'0' && c <= u'9')
        nibble(c.unicode() - u'0');
    else if (c.toLower() >= u'a' && c.toLower() <= u'f')
        nibble(c.toLower().unicode() - u'a' + 10);
}

void Picture::nibble(int value)
{
    if (m_picture.nibble < 0) {
        m_picture.nibble = value;
        return;
    }
    if (m_picture.bytes.size() < MaxPictureBytes)
        m_picture.bytes.append(char(m_picture.nibble << 4 | value));
    m_picture.nibble = -1;
}

// The picture goes into the document when its group sits in the visible
// document text.
void Picture::groupEnded(bool own)
{
    const GroupState &around = m_reader.state();
    if (!own || !around.destination->isDocumentText() || around.hidden)
        return;
    QSizeF size;
    if (m_picture.widthGoal > 0 && m_picture.heightGoal > 0) {
        const double sx = qBound(1.0, m_picture.scaleX, 1000.0) / 100.0;
        const double sy = qBound(1.0, m_picture.scaleY, 1000.0) / 100.0;
        size = QSizeF(qMin(m_picture.widthGoal * sx / 15.0, 5000.0),
                      qMin(m_picture.heightGoal * sy / 15.0, 5000.0));
    }
    const bool readable = m_picture.kind == Data::Png || m_picture.kind == Data::Jpeg;
    m_reader.output().addPicture(readable ? m_picture.bytes : QByteArray(), size, around.format);
    m_picture = Data();
}

void FieldInstruction::controlWord(const RtfToken &token)
{
    m_reader.documentWord(token);
}

// A hyperlink field gives its result text the link: the format of the
// group around the instruction, where the result is read.
void FieldInstruction::groupEnded(bool own)
{
    if (!own)
        return;
    const QString instruction = m_instruction.trimmed();
    m_instruction.clear();
    if (!instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return;
    QString target = instruction.mid(9).trimmed();
    const qsizetype open = target.indexOf(u'"');
    if (open >= 0) {
        const qsizetype close = target.indexOf(u'"', open + 1);
        target = target.mid(open + 1, close > open ? close - open - 1 : -1);
    } else {
        target = target.section(u' ', 0, 0);
    }
    if (target.isEmpty())
        return;
    QTextCharFormat &format = m_reader.state().format;
    format.setAnchor(true);
    format.setAnchorHref(target);
}

} // namespace

void ReadRtf(const QByteArray &rtf, QTextCursor &cursor)
{
    if (cursor.isNull())
        return;
    // A document with a layout gets the handler of vector pictures (it may
    // hold some already). One without a layout is not given one: registering
    // the handler creates the layout, which lays out everything read, and
    // RTF brings only bitmap pictures, which need no handler.
    QTextDocument *document = cursor.document();
    const bool laidOut = document->findChild<QAbstractTextDocumentLayout *>(
                             QString(), Qt::FindDirectChildrenOnly) != nullptr;
    if (laidOut)
        EmbeddedPicture::Register(document);
    cursor.beginEditBlock();
    RtfReader(rtf, cursor).run();
    cursor.endEditBlock();
}
