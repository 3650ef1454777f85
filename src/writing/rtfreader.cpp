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

#include <climits>
#include <map>

namespace {

// Bounds of what an RTF document may make the reader keep.
constexpr int MaxDepth = 200;
constexpr int MaxTableEntries = 4096;          // fonts, colours
constexpr qsizetype MaxPictureBytes = 32 << 20;

enum class Destination {
    Text,           // document text
    Skip,           // ignored group and everything in it
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
};

struct GroupState {
    Destination destination = Destination::Text;
    QTextCharFormat format;
    int font = -1;
    int unicodeSkip = 1;   // \ucN: fallback characters after each \uN
    int codePage = 0;      // of the current font's \fcharset; 0: the document's
    bool hidden = false;
};

struct Picture {
    enum Kind { None, Png, Jpeg, Other } kind = None;
    QByteArray bytes;
    int nibble = -1;
    double widthGoal = 0, heightGoal = 0;   // twips
    double width = 0, height = 0;           // picture units
    double scaleX = 100, scaleY = 100;
};

class RtfReader {
public:
    RtfReader(const QByteArray &rtf, QTextCursor &cursor) : m_tokens(rtf), m_out(cursor)
    {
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
                if (m_state.destination == Destination::Picture
                    && m_picture.bytes.size() + token.text.size() <= MaxPictureBytes)
                    m_picture.bytes += token.text;
                break;
            }
        }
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
        const Destination ended = m_state.destination;
        const bool ownDestination = m_stack.last().destination != ended;
        m_state = m_stack.takeLast();
        if (ownDestination) {
            if (ended == Destination::Picture)
                endPicture();
            else if (ended == Destination::FieldInstruction)
                endFieldInstruction();
            else if (ended == Destination::FontTable && !m_fontName.isEmpty())
                endFontEntry();
        }
        if (ended == Destination::FontTable && m_state.destination == Destination::FontTable)
            endFontEntry();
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
        if (m_state.destination == Destination::Picture && m_skipFallback == 0) {
            pictureHex(bytes);
            return;
        }
        qsizetype i = 0;
        for (; i < bytes.size() && m_skipFallback > 0; ++i)
            --m_skipFallback;
        if (m_state.destination == Destination::Text) {
            if (m_state.hidden)
                return;
            // ASCII goes to the text as it is, in runs.
            while (i < bytes.size()) {
                qsizetype end = i;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80)
                    ++end;
                m_text.append(QLatin1StringView(bytes.sliced(i, end - i)));
                if (end < bytes.size())
                    decodeByte(static_cast<unsigned char>(bytes[end++]));
                i = end;
            }
            return;
        }
        for (; i < bytes.size(); ++i)
            decodeByte(static_cast<unsigned char>(bytes[i]));
    }

    void hexByte(int value)
    {
        if (m_state.destination == Destination::Picture) {
            pictureNibble(value >> 4);
            pictureNibble(value & 15);
            return;
        }
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        decodeByte(static_cast<unsigned char>(value));
    }

    // A byte of text in the code page of the current font, or of the
    // document (\ansicpg); Windows-1252 when neither names one we know.
    // Code pages of two bytes per character keep their state in the decoder.
    void decodeByte(unsigned char b)
    {
        const int page = m_state.codePage ? m_state.codePage : m_codePage;
        if (page == 1252 || b < 0x80) {
            character(RtfCodePage::FromCp1252(b));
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
            character(RtfCodePage::FromCp1252(b));
            return;
        }
        const char byte = char(b);
        const QString decoded = it->second.decode(QByteArrayView(&byte, 1));
        for (QChar c : decoded)
            character(c);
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

    void character(QChar c)
    {
        switch (m_state.destination) {
        case Destination::Text:
            if (!m_state.hidden)
                m_text += c;
            break;
        case Destination::FontTable:
            if (c == u';')
                endFontEntry();
            else if (m_fontName.size() < 256)
                m_fontName += c;
            break;
        case Destination::ColorTable:
            if (c == u';') {
                if (m_colors.size() < MaxTableEntries)
                    m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            break;
        case Destination::Picture:
            if (c >= u'0' && c <= u'9')
                pictureNibble(c.unicode() - u'0');
            else if (c.toLower() >= u'a' && c.toLower() <= u'f')
                pictureNibble(c.toLower().unicode() - u'a' + 10);
            break;
        case Destination::FieldInstruction:
            m_fieldInstruction += c;
            break;
        case Destination::Skip:
            break;
        }
    }

    void special(const QString &s)
    {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        if (m_state.destination == Destination::Text && !m_state.hidden)
            m_text += s;
        else if (m_state.destination == Destination::FieldInstruction)
            m_fieldInstruction += s;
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
        if (m_state.destination == Destination::Skip)
            return;
        if (m_skipFallback > 0 && !RtfWordIs(w, "u") && !RtfWordIs(w, "par")) {
            --m_skipFallback;
            return;
        }
        if (firstInGroup && destination(w, ignorable))
            return;
        if (m_state.destination == Destination::Picture) {
            pictureWord(token);
            return;
        }
        if (m_state.destination == Destination::ColorTable) {
            colorWord(token);
            return;
        }
        if (m_state.destination == Destination::FontTable) {
            if (RtfWordIs(w, "f"))
                m_fontEntry = token.value;
            else if (RtfWordIs(w, "fcharset") && m_fontEntry >= 0 && m_fontCodePages.size() < MaxTableEntries)
                m_fontCodePages.insert(m_fontEntry, codePageOfCharset(token.value));
            return;
        }
        if (characterWord(token) || paragraphWord(token) || m_paragraph.tableWord(token, m_colors))
            return;
        specialWord(token);
    }

    // Control words that open a destination group; true when handled.
    bool destination(QByteArrayView w, bool ignorable)
    {
        if (RtfWordIs(w, "fonttbl")) {
            m_state.destination = Destination::FontTable;
        } else if (RtfWordIs(w, "colortbl")) {
            m_state.destination = Destination::ColorTable;
        } else if (RtfWordIs(w, "pict")) {
            m_state.destination = Destination::Picture;
            m_picture = Picture();
        } else if (RtfWordIs(w, "fldinst")) {
            m_state.destination = Destination::FieldInstruction;
            m_fieldInstruction.clear();
        } else if (RtfWordIs(w, "fldrslt") || RtfWordIs(w, "field") || RtfWordIs(w, "shppict") || RtfWordIs(w, "result") || RtfWordIs(w, "object")
                   || RtfWordIs(w, "listtext") || RtfWordIs(w, "pntext") || RtfWordIs(w, "ud")) {
            // Destinations whose text is part of the document.
            return false;
        } else if (ignorable || RtfWordIs(w, "info") || RtfWordIs(w, "stylesheet") || RtfWordIs(w, "header") || RtfWordIs(w, "footer")
                   || RtfWordIs(w, "headerl") || RtfWordIs(w, "headerr") || RtfWordIs(w, "headerf") || RtfWordIs(w, "footerl")
                   || RtfWordIs(w, "footerr") || RtfWordIs(w, "footerf") || RtfWordIs(w, "footnote") || RtfWordIs(w, "annotation")
                   || RtfWordIs(w, "listtable") || RtfWordIs(w, "listoverridetable") || RtfWordIs(w, "revtbl") || RtfWordIs(w, "rsidtbl")
                   || RtfWordIs(w, "nonshppict") || RtfWordIs(w, "pn") || RtfWordIs(w, "upr") || RtfWordIs(w, "xe") || RtfWordIs(w, "tc")
                   || RtfWordIs(w, "filetbl") || RtfWordIs(w, "themedata") || RtfWordIs(w, "colorschememapping")
                   || RtfWordIs(w, "latentstyles") || RtfWordIs(w, "datastore") || RtfWordIs(w, "objdata") || RtfWordIs(w, "bkmkstart")
                   || RtfWordIs(w, "bkmkend") || RtfWordIs(w, "author") || RtfWordIs(w, "operator") || RtfWordIs(w, "title")
                   || RtfWordIs(w, "comment") || RtfWordIs(w, "doccomm") || RtfWordIs(w, "keywords") || RtfWordIs(w, "subject")) {
            m_state.destination = Destination::Skip;
        } else {
            return false;
        }
        return true;
    }

    bool characterWord(const RtfToken &token)
    {
        const QByteArrayView w = token.word;
        QTextCharFormat &f = m_state.format;
        const bool on = !token.hasValue || token.value != 0;
        if (RtfWordIs(w, "plain")) {
            if (m_plainFont != m_defaultFont) {
                m_plainFormat = m_baseFormat;
                setFamily(m_plainFormat, m_defaultFont);
                m_plainFont = m_defaultFont;
            }
            f = m_plainFormat;
            m_state.hidden = false;
            applyFont(m_defaultFont);
        } else if (RtfWordIs(w, "b")) {
            f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        } else if (RtfWordIs(w, "i")) {
            f.setFontItalic(on);
        } else if (RtfWordIs(w, "ul") || RtfWordIs(w, "uld") || RtfWordIs(w, "uldb") || RtfWordIs(w, "ulth") || RtfWordIs(w, "ulw") || RtfWordIs(w, "uldash")) {
            f.setFontUnderline(on);
        } else if (RtfWordIs(w, "ulnone")) {
            f.setFontUnderline(false);
        } else if (RtfWordIs(w, "strike") || RtfWordIs(w, "striked")) {
            f.setFontStrikeOut(on);
        } else if (RtfWordIs(w, "super")) {
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        } else if (RtfWordIs(w, "sub")) {
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (RtfWordIs(w, "nosupersub")) {
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
        } else if (RtfWordIs(w, "fs")) {
            if (token.hasValue && token.value > 0 && token.value <= 3276 && f.fontPointSize() != token.value / 2.0)
                f.setFontPointSize(token.value / 2.0);
        } else if (RtfWordIs(w, "f")) {
            applyFont(token.value);
        } else if (RtfWordIs(w, "cf")) {
            const QColor c = m_colors.value(token.value);
            if (c.isValid())
                f.setForeground(c);
            else
                f.clearForeground();
        } else if (RtfWordIs(w, "cb") || RtfWordIs(w, "chcbpat") || RtfWordIs(w, "highlight")) {
            const QColor c = m_colors.value(token.value);
            if (c.isValid())
                f.setBackground(c);
            else
                f.clearBackground();
        } else if (RtfWordIs(w, "v")) {
            m_state.hidden = on;
        } else if (RtfWordIs(w, "uc")) {
            m_state.unicodeSkip = qBound(0, token.value, 10);
        } else if (RtfWordIs(w, "u")) {
            int code = token.value;
            if (code < 0)
                code += 65536;
            special(QString(QChar(char16_t(code & 0xFFFF))));
            m_skipFallback = m_state.unicodeSkip;
        } else if (RtfWordIs(w, "ansicpg")) {
            if (token.value > 0)
                m_codePage = token.value;
        } else if (RtfWordIs(w, "deff")) {
            m_defaultFont = token.value;
        } else {
            return false;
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
        const QByteArrayView w = token.word;
        QTextBlockFormat &p = m_paragraph.format();
        const double pixels = token.value / 15.0;
        if (RtfWordIs(w, "pard")) {
            m_paragraph.resetFormat();
        } else if (RtfWordIs(w, "par")) {
            m_skipFallback = 0;
            paragraphEnd();
        } else if (RtfWordIs(w, "ql")) {
            p.setAlignment(Qt::AlignLeft);
        } else if (RtfWordIs(w, "qc")) {
            p.setAlignment(Qt::AlignHCenter);
        } else if (RtfWordIs(w, "qr")) {
            p.setAlignment(Qt::AlignRight);
        } else if (RtfWordIs(w, "qj")) {
            p.setAlignment(Qt::AlignJustify);
        } else if (RtfWordIs(w, "li")) {
            p.setLeftMargin(qBound(0.0, pixels, 2000.0));
        } else if (RtfWordIs(w, "ri")) {
            p.setRightMargin(qBound(0.0, pixels, 2000.0));
        } else if (RtfWordIs(w, "fi")) {
            p.setTextIndent(qBound(-2000.0, pixels, 2000.0));
        } else if (RtfWordIs(w, "sb")) {
            p.setTopMargin(qBound(0.0, pixels, 2000.0));
        } else if (RtfWordIs(w, "sa")) {
            p.setBottomMargin(qBound(0.0, pixels, 2000.0));
        } else if (RtfWordIs(w, "pagebb")) {
            p.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        } else if (RtfWordIs(w, "tqr") || RtfWordIs(w, "tqc") || RtfWordIs(w, "tqdec")) {
            m_tabType = RtfWordIs(w, "tqr") ? QTextOption::RightTab
                      : RtfWordIs(w, "tqc") ? QTextOption::CenterTab : QTextOption::DelimiterTab;
        } else if (RtfWordIs(w, "tx") || RtfWordIs(w, "tb")) {
            QList<QTextOption::Tab> tabs = p.tabPositions();
            if (tabs.size() < 64)
                tabs.append(QTextOption::Tab(qBound(0.0, pixels, 10000.0), m_tabType));
            p.setTabPositions(tabs);
            m_tabType = QTextOption::LeftTab;
        } else {
            return false;
        }
        return true;
    }

    void paragraphEnd()
    {
        if (m_state.destination == Destination::Text)
            m_paragraph.endParagraph(true);
    }

    void specialWord(const RtfToken &token)
    {
        const QByteArrayView w = token.word;
        if (RtfWordIs(w, "line"))
            special(QString(QChar(QChar::LineSeparator)));
        else if (RtfWordIs(w, "tab"))
            special(QStringLiteral("\t"));
        else if (RtfWordIs(w, "page"))
            m_paragraph.pageBreak();
        else if (RtfWordIs(w, "emdash"))
            special(QString(QChar(0x2014)));
        else if (RtfWordIs(w, "endash"))
            special(QString(QChar(0x2013)));
        else if (RtfWordIs(w, "bullet"))
            special(QString(QChar(0x2022)));
        else if (RtfWordIs(w, "lquote"))
            special(QString(QChar(0x2018)));
        else if (RtfWordIs(w, "rquote"))
            special(QString(QChar(0x2019)));
        else if (RtfWordIs(w, "ldblquote"))
            special(QString(QChar(0x201C)));
        else if (RtfWordIs(w, "rdblquote"))
            special(QString(QChar(0x201D)));
        else if (RtfWordIs(w, "emspace") || RtfWordIs(w, "enspace") || RtfWordIs(w, "qmspace"))
            special(QStringLiteral(" "));
        else if (RtfWordIs(w, "sect"))
            paragraphEnd();
    }

    // --- font and colour tables -------------------------------------------

    void endFontEntry()
    {
        QString name = m_fontName.trimmed();
        m_fontName.clear();
        if (name.endsWith(u';'))
            name.chop(1);
        if (m_fontEntry >= 0 && !name.isEmpty() && m_fontFamilies.size() < MaxTableEntries) {
            m_fontFamilies.insert(m_fontEntry, QVariant(QStringList{name}));
            m_plainFont = NoFont;
        }
        m_fontEntry = -1;
    }

    void colorWord(const RtfToken &token)
    {
        const int v = qBound(0, token.value, 255);
        if (RtfWordIs(token.word, "red"))
            m_red = v;
        else if (RtfWordIs(token.word, "green"))
            m_green = v;
        else if (RtfWordIs(token.word, "blue"))
            m_blue = v;
        else
            return;
        m_colorSet = true;
    }

    // --- pictures -----------------------------------------------------------

    void pictureWord(const RtfToken &token)
    {
        const QByteArrayView w = token.word;
        const double v = token.value;
        if (RtfWordIs(w, "pngblip"))
            m_picture.kind = Picture::Png;
        else if (RtfWordIs(w, "jpegblip"))
            m_picture.kind = Picture::Jpeg;
        else if (RtfWordIs(w, "wmetafile") || RtfWordIs(w, "emfblip") || RtfWordIs(w, "macpict") || RtfWordIs(w, "dibitmap") || RtfWordIs(w, "wbitmap"))
            m_picture.kind = Picture::Other;
        else if (RtfWordIs(w, "picwgoal"))
            m_picture.widthGoal = v;
        else if (RtfWordIs(w, "pichgoal"))
            m_picture.heightGoal = v;
        else if (RtfWordIs(w, "picw"))
            m_picture.width = v;
        else if (RtfWordIs(w, "pich"))
            m_picture.height = v;
        else if (RtfWordIs(w, "picscalex"))
            m_picture.scaleX = v;
        else if (RtfWordIs(w, "picscaley"))
            m_picture.scaleY = v;
    }

    // The hexadecimal digits of a picture; other characters are skipped.
    void pictureHex(QByteArrayView digits)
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
    }

    void pictureNibble(int nibble)
    {
        if (m_picture.nibble < 0) {
            m_picture.nibble = nibble;
            return;
        }
        if (m_picture.bytes.size() < MaxPictureBytes)
            m_picture.bytes.append(char(m_picture.nibble << 4 | nibble));
        m_picture.nibble = -1;
    }

    void endPicture()
    {
        if (m_state.destination != Destination::Text || m_state.hidden)
            return;
        QSizeF size;
        if (m_picture.widthGoal > 0 && m_picture.heightGoal > 0) {
            const double sx = qBound(1.0, m_picture.scaleX, 1000.0) / 100.0;
            const double sy = qBound(1.0, m_picture.scaleY, 1000.0) / 100.0;
            size = QSizeF(qMin(m_picture.widthGoal * sx / 15.0, 5000.0),
                          qMin(m_picture.heightGoal * sy / 15.0, 5000.0));
        }
        const bool readable = m_picture.kind == Picture::Png || m_picture.kind == Picture::Jpeg;
        m_paragraph.addPicture(readable ? m_picture.bytes : QByteArray(), size, m_state.format);
        m_picture = Picture();
    }

    // --- fields ---------------------------------------------------------------

    // A hyperlink field gives its result text the link.
    void endFieldInstruction()
    {
        const QString instruction = m_fieldInstruction.trimmed();
        m_fieldInstruction.clear();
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
        m_state.format.setAnchor(true);
        m_state.format.setAnchorHref(target);
    }

    RtfTokenizer m_tokens;
    QTextCursor &m_out;
    RtfOutput m_paragraph{m_out};
    GroupState m_state;
    QList<GroupState> m_stack;
    int m_overflow = 0;
    bool m_destinationPending = false;
    bool m_ignorablePending = false;
    int m_skipFallback = 0;
    QTextCharFormat m_baseFormat;
    QHash<int, QVariant> m_fontFamilies;   // by font number: the family list of a format
    static constexpr int NoFont = INT_MIN;
    int m_plainFont = NoFont;              // the default font m_plainFormat was made with
    QTextCharFormat m_plainFormat;         // what \plain gives
    QHash<int, int> m_fontCodePages;
    int m_codePage = 1252;
    std::map<int, QStringDecoder> m_decoders;
    int m_defaultFont = 0;
    int m_fontEntry = -1;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    QTextOption::TabType m_tabType = QTextOption::LeftTab;
    Picture m_picture;
    QString m_fieldInstruction;
    QString m_text;
};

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
