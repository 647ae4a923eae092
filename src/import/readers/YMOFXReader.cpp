#include "YMOFXReader.h"

#include "FileValue.h"
#include "TextDecoding.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <limits>
#include <optional>
#include <string_view>

namespace zepra::import {

namespace {

// Elements the reader recognises. A line "has" an element when the opening
// (or closing) tag occurs anywhere in it, letter case ignored.
enum Element : int {
    eOFX, eBANKID, eACCTID, eACCTTYPE, eLEDGER, eLEDGERBAL, eBALAMT, eDTASOF,
    eSTMTTRN, eTRNTYPE, eDTPOSTED, eDTUSER, eTRNAMT, eFITID, eCHECKNUM,
    eREFNUM, eNAME, ePAYEEID, eMEMO, eElementCount
};

constexpr std::array<std::string_view, eElementCount> kNames = {
    "OFX", "BANKID", "ACCTID", "ACCTTYPE", "LEDGER", "LEDGERBAL", "BALAMT", "DTASOF",
    "STMTTRN", "TRNTYPE", "DTPOSTED", "DTUSER", "TRNAMT", "FITID", "CHECKNUM",
    "REFNUM", "NAME", "PAYEEID", "MEMO",
};
constexpr qsizetype kLongestName = 9; // LEDGERBAL

using TagSet = quint64;
static_assert(2 * eElementCount <= 64);

constexpr TagSet opening(Element e) { return TagSet(1) << (2 * e); }
constexpr TagSet closing(Element e) { return TagSet(1) << (2 * e + 1); }

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return uchar(c); }
inline char16_t upperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }

// Does `needle` (ASCII, upper case) stand at `at` in `hay`, ASCII letters
// matched in either case? Tags are ASCII, so no other letter folds onto them.
template <typename View>
bool matchesAscii(View hay, qsizetype at, std::string_view needle)
{
    if (at < 0 || at + qsizetype(needle.size()) > hay.size())
        return false;
    for (std::size_t k = 0; k < needle.size(); ++k) {
        if (upperAscii(unit(hay[at + qsizetype(k)])) != char16_t(needle[k]))
            return false;
    }
    return true;
}

// First position of `needle` in `hay` by the same match; -1 when absent.
template <typename View>
qsizetype indexOfAscii(View hay, std::string_view needle)
{
    for (qsizetype p = 0; p + qsizetype(needle.size()) <= hay.size(); ++p) {
        if (matchesAscii(hay, p, needle))
            return p;
    }
    return -1;
}

// Every known tag of a line, in one pass over its '<' characters.
TagSet scanTags(QStringView line)
{
    TagSet tags = 0;
    for (qsizetype p = line.indexOf(u'<'); p >= 0; p = line.indexOf(u'<', p + 1)) {
        qsizetype q = p + 1;
        const bool close = q < line.size() && line[q] == u'/';
        if (close)
            ++q;
        const qsizetype nameStart = q;
        while (q < line.size() && q - nameStart <= kLongestName && line[q] != u'>' && line[q] != u'<')
            ++q;
        if (q >= line.size() || line[q] != u'>')
            continue;
        const qsizetype length = q - nameStart;
        for (int e = 0; e < eElementCount; ++e) {
            if (qsizetype(kNames[e].size()) == length && matchesAscii(line, nameStart, kNames[e])) {
                tags |= close ? closing(Element(e)) : opening(Element(e));
                break;
            }
        }
    }
    return tags;
}

// Position of the first "<X>" (or "</X>") in the line, letter case ignored.
qsizetype findTag(QStringView line, Element e, bool close)
{
    const qsizetype length = qsizetype(kNames[e].size());
    for (qsizetype p = line.indexOf(u'<'); p >= 0; p = line.indexOf(u'<', p + 1)) {
        qsizetype q = p + 1;
        if (close) {
            if (q >= line.size() || line[q] != u'/')
                continue;
            ++q;
        }
        if (matchesAscii(line, q, kNames[e]) && q + length < line.size() && line[q + length] == u'>')
            return p;
    }
    return -1;
}

// Drops every character up to the blank at both ends, tabs and other control
// characters included.
QStringView trimControl(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.sliced(b, e - b);
}

// Text after the first '>' of the trimmed line; empty when there is none.
QStringView tagValue(QStringView line)
{
    const QStringView t = trimControl(line);
    const qsizetype p = t.indexOf(u'>');
    return p < 0 ? QStringView() : t.sliced(p + 1);
}

// Text between the first opening and the first closing tag of the element.
QStringView betweenTags(QStringView line, Element e)
{
    const qsizetype open = findTag(line, e, false);
    const qsizetype close = findTag(line, e, true);
    if (open < 0 || close < 0)
        return {};
    const qsizetype start = open + qsizetype(kNames[e].size()) + 2;
    return close < start ? QStringView() : line.sliced(start, close - start);
}

// Integer of the text, blanks around it allowed; `fallback` when it is not one.
int toIntDef(QStringView s, int fallback)
{
    const QStringView t = trimControl(s);
    qsizetype i = 0;
    const bool negative = i < t.size() && t[i] == u'-';
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    if (i == t.size())
        return fallback;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return fallback;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return fallback;
    }
    if (negative)
        value = -value;
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()
        ? fallback : int(value);
}

// An amount in cents: "." and "," are both the decimal separator, so one
// separator at most; blanks and control characters around it allowed;
// anything else does not convert.
std::optional<Money> toAmount(QStringView s)
{
    return Money::parse(trimControl(s));
}

// Day of a DTPOSTED value: yyyymmdd at its start, whatever follows.
QDate toDate(QStringView s)
{
    auto piece = [s](qsizetype from, qsizetype length) {
        if (from >= s.size())
            return 0;
        return toIntDef(s.sliced(from, qMin(length, s.size() - from)), 0);
    };
    const int year = piece(0, 4), month = piece(4, 2), day = piece(6, 2);
    if (year < 1 || year > 9999)
        return {};
    return QDate(year, month, day);
}

// Does the header (the lines before "<OFX>") declare UTF-8?
bool declaresUtf8(QByteArrayView data)
{
    qsizetype pos = 0;
    QByteArrayView line;
    while (nextLine(data, pos, line)) {
        if ((indexOfAscii(line, "ENCODING") >= 0 || indexOfAscii(line, "CHARSET") >= 0)
            && (indexOfAscii(line, "UTF-8") >= 0 || indexOfAscii(line, "UTF8") >= 0))
            return true;
        if (indexOfAscii(line, "<OFX>") >= 0)
            return false;
    }
    return false;
}

// The file's lines, front to back, each decoded when reached: the readings
// only ever look at the current line, so no copy of the whole text is kept.
// Lines end at CR LF, LF or CR (nextLine); what trails the last line is no line.
class LineCursor {
public:
    explicit LineCursor(QByteArrayView file)
        : data(fileContent(file)),
          encoding(file.startsWith("\xEF\xBB\xBF")
                       ? TextEncoding::Utf8
                       : encodingOf(data, declaresUtf8(data) ? TextEncoding::Utf8 : TextEncoding::Windows1252))
    {
    }

    bool atEnd() const { return next_ >= data.size(); }

    // Moves to the next line; false when there is none.
    bool advance()
    {
        QByteArrayView bytes;
        if (!nextLine(data, next_, bytes))
            return false;
        text_ = decode(bytes, encoding);
        tags_ = scanTags(text_);
        ++number_;
        return true;
    }

    QStringView text() const { return text_; }
    TagSet tags() const { return tags_; }
    int number() const { return number_; } // from 1

private:
    QByteArrayView data;
    TextEncoding encoding;
    qsizetype next_ = 0;
    int number_ = 0;
    QString text_;
    TagSet tags_ = 0;
};

// One pass of Process over the file.
class Reading {
public:
    // With onItem, each finished item leaves the list for it.
    Reading(TOFXValues &values, std::vector<TOFXItem> &items, QByteArrayView data,
            const QString &formato, int posFinalMemo, const TYMOFXReader::ItemSink *onItem = nullptr)
        : r(values), items(items), lines(data), formato(formato), posFinalMemo(posFinalMemo), onItem(onItem)
    {
    }

    TOFXResult run();

private:
    QStringView line() const { return lines.text(); }
    bool has(TagSet t) const { return lines.tags() & t; }
    bool hasClosed(Element e) const { return lines.tags() & closing(e); }

    QStringView valueView(Element e) const
    {
        return hasClosed(e) ? betweenTags(line(), e) : tagValue(line());
    }
    QString value(Element e) const { return valueView(e).toString(); }

    bool stop(int line, QString field, QString message);
    bool take(int blockLine, const char *block);
    bool amount(Element e, Money &target);
    bool balance(Element e, Money &target);
    bool date(Element e, QDate &target);
    QString transactionId() const;
    QString memo(bool decode) const;
    void accountId();
    bool fixedSequence();
    bool transactionBlock();

    TOFXValues &r;
    std::vector<TOFXItem> &items;
    LineCursor lines;
    const QString &formato;
    const int posFinalMemo;
    const TYMOFXReader::ItemSink *onItem;
    Money sum;
    bool inside = false;
    TOFXResult result;
};

TOFXResult Reading::run()
{
    r.FormatLing.clear();
    while (lines.advance()) {
        const QStringView l = line();
        if (indexOfAscii(l, "ENCODING") >= 0) {
            // From 9 characters after "ENCODING" to the last character but
            // one: only whether it names UTF matters.
            const qsizetype start = l.indexOf(u"ENCODING") + 9; // 0-based
            const qsizetype count = l.size() - 1 - start;
            r.FormatLing = count > 0 ? l.sliced(start, count).toString() : QString();
        }
        if (has(opening(eOFX)))
            inside = true;
        if (!inside)
            continue;
        if (has(opening(eBANKID))) {
            r.BankID = toIntDef(valueView(eBANKID), 0);
            r.BankIDLine = lines.number();
        }
        if (has(opening(eACCTID)))
            accountId();
        if (has(opening(eACCTTYPE)))
            r.AccountType = value(eACCTTYPE);
        if (has(opening(eLEDGER)) && !balance(eLEDGER, r.FinalBalance))
            return result;
        const bool ok = (r.BankID == 21 || r.BankID == 707) ? transactionBlock()
                      : has(opening(eSTMTTRN))              ? fixedSequence()
                                                            : true;
        if (!ok)
            return result;
        if (onItem) {
            for (const TOFXItem &item : items)
                (*onItem)(item);
            items.clear();
        }
    }
    r.InitialBalance = r.FinalBalance + sum;
    result.ofxFound = inside;
    return result;
}

// Ends the read with the user's message; the items read so far stay.
bool Reading::stop(int line, QString field, QString message)
{
    result.ofxFound = inside;
    result.line = line;
    result.field = std::move(field);
    result.message = std::move(message);
    return false;
}

QString elementName(Element e)
{
    return QString::fromLatin1(kNames[e].data(), qsizetype(kNames[e].size()));
}

// Next line of a block; a block cut off by the end of the file stops the read.
bool Reading::take(int blockLine, const char *block)
{
    if (lines.advance())
        return true;
    return stop(blockLine, QString::fromLatin1(block).mid(1).chopped(1),
                TYMOFXReader::tr("Arquivo OFX incompleto: o bloco %1 iniciado na linha %2 "
                                 "não termina antes do fim do arquivo.")
                    .arg(QLatin1String(block))
                    .arg(blockLine));
}

bool Reading::amount(Element e, Money &target)
{
    const QStringView text = valueView(e);
    if (const std::optional<Money> v = toAmount(text)) {
        target = *v;
        return true;
    }
    return stop(lines.number(), elementName(e),
                TYMOFXReader::tr("Valor %1 inválido na linha %2 do arquivo OFX.")
                    .arg(quoteFileValue(text), QString::number(lines.number())));
}

// LEDGER and BALAMT: without closing tag an amount that must convert; between
// tags an amount too, but one that does not convert reads 0.
bool Reading::balance(Element e, Money &target)
{
    if (!hasClosed(e))
        return amount(e, target);
    target = toAmount(valueView(e)).value_or(Money());
    return true;
}

bool Reading::date(Element e, QDate &target)
{
    const QStringView text = valueView(e);
    target = toDate(text);
    if (target.isValid())
        return true;
    return stop(lines.number(), elementName(e),
                TYMOFXReader::tr("Data %1 inválida na linha %2 do arquivo OFX.")
                    .arg(quoteFileValue(text), QString::number(lines.number())));
}

// Between closing tags a FITID is trimmed, and one that begins with "-" has
// its hyphens turned into blanks.
QString Reading::transactionId() const
{
    if (!hasClosed(eFITID))
        return value(eFITID);
    QString id = trimControl(betweenTags(line(), eFITID)).toString();
    if (id.startsWith(u'-'))
        id = trimControl(id.replace(u'-', u' ')).toString();
    return id;
}

// MEMO: between the tags, or up to the account's end position, or the rest of
// the line. Only the first two are passed through FormataString, and only
// when asked.
QString Reading::memo(bool decode) const
{
    QString desc;
    if (hasClosed(eMEMO)) {
        desc = betweenTags(line(), eMEMO).toString();
    } else if (posFinalMemo != 0) {
        const qsizetype start = findTag(line(), eMEMO, false) + 6;
        const qsizetype count = qMin<qsizetype>(posFinalMemo - 1 - (start + 1), line().size() - start);
        desc = count > 0 ? line().sliced(start, count).toString() : QString();
    } else {
        return tagValue(line()).toString();
    }
    return decode ? TYMOFXReader::FormataString(r.FormatLing, desc) : desc;
}

// ACCTID reshaped by the account mask: "C" marks account digits, "D" the
// check digit. The mask is applied to the value alone, so a line with and
// without closing tag gives the same account.
void Reading::accountId()
{
    QString id = hasClosed(eACCTID)
        ? betweenTags(line(), eACCTID).toString()
        : line().sliced(findTag(line(), eACCTID, false) + 8).toString();
    if (!formato.isEmpty()) {
        const qsizetype c = qMax<qsizetype>(formato.indexOf(u'C'), 0); // 0-based
        const qsizetype d = formato.indexOf(u'D');
        if (d >= 0)
            id = id.mid(c, qMax<qsizetype>(d - c, 0)) + QLatin1Char('-') + id.mid(d);
    }
    r.AccountID = id;
    r.AccountIDLine = lines.number();
}

// Elements in the order banks write them, one per line: TRNTYPE, DTPOSTED,
// [DTUSER], TRNAMT, FITID, [CHECKNUM], [REFNUM], [NAME], [PAYEEID], MEMO.
// Any other line in between shifts the reading; the main loop carries on
// from the line where it stopped.
bool Reading::fixedSequence()
{
    const int start = lines.number();
    items.emplace_back();
    TOFXItem &item = items.back();
    item.Line = start;
    constexpr const char *block = "<STMTTRN>";
    if (!take(start, block))
        return false;
    if (has(opening(eTRNTYPE)))
        item.MovType = value(eTRNTYPE);
    if (!take(start, block))
        return false;
    if (has(opening(eDTPOSTED)) && !date(eDTPOSTED, item.MovDate))
        return false;
    if (!take(start, block))
        return false;
    if (has(opening(eDTUSER)) && !take(start, block))
        return false;
    if (has(opening(eTRNAMT))) {
        if (!amount(eTRNAMT, item.Value))
            return false;
        sum -= item.Value;
    }
    if (!take(start, block))
        return false;
    if (has(opening(eFITID)))
        item.ID = transactionId();
    if (!take(start, block))
        return false;
    if (has(opening(eCHECKNUM))) {
        item.Document = value(eCHECKNUM);
        if (!take(start, block))
            return false;
    }
    if (has(opening(eREFNUM))) {
        item.Document = value(eREFNUM);
        if (!take(start, block))
            return false;
    }
    if (has(opening(eNAME)) && !take(start, block))
        return false;
    // PAYEEID is skipped on its own as well: banks write it without NAME.
    if (has(opening(ePAYEEID)) && !take(start, block))
        return false;
    if (has(opening(eMEMO)))
        item.Desc = memo(false);
    return true;
}

// Banks 21 and 707: up to eight lines of a STMTTRN block in any order (a line
// after DTUSER, NAME or PAYEEID is skipped unread), and the LEDGERBAL balance.
bool Reading::transactionBlock()
{
    if (has(opening(eSTMTTRN))) {
        const int start = lines.number();
        items.emplace_back();
        TOFXItem &item = items.back();
        item.Line = start;
        constexpr const char *block = "<STMTTRN>";
        for (int n = 0; n < 8; ++n) {
            if (!take(start, block))
                return false;
            if (has(opening(eTRNTYPE))) {
                item.MovType = value(eTRNTYPE);
            } else if (has(opening(eDTPOSTED))) {
                if (!date(eDTPOSTED, item.MovDate))
                    return false;
            } else if (has(opening(eDTUSER))) {
                if (!take(start, block))
                    return false;
            } else if (has(opening(eTRNAMT))) {
                if (!amount(eTRNAMT, item.Value))
                    return false;
                sum -= item.Value;
            } else if (has(opening(eFITID))) {
                item.ID = transactionId();
            } else if (has(opening(eCHECKNUM))) {
                item.Document = value(eCHECKNUM);
            } else if (has(opening(eREFNUM))) {
                item.Document = value(eREFNUM);
            } else if (has(opening(eNAME)) || has(opening(ePAYEEID))) {
                if (!take(start, block))
                    return false;
            } else if (has(opening(eMEMO))) {
                item.Desc = memo(true);
            } else if (has(closing(eSTMTTRN))) {
                break;
            }
        }
    }
    if (has(opening(eLEDGERBAL))) {
        const int start = lines.number();
        constexpr const char *block = "<LEDGERBAL>";
        if (!take(start, block))
            return false;
        if (has(opening(eBALAMT)) && !balance(eBALAMT, r.FinalBalance))
            return false;
        if (!take(start, block))
            return false;
        if (has(opening(eDTASOF)) && !take(start, block))
            return false;
    }
    return true;
}

} // namespace

TYMOFXReader::TYMOFXReader(QObject *AOwner)
    : QObject(AOwner)
{
}

TYMOFXReader::~TYMOFXReader() = default;

TOFXResult TYMOFXReader::Process(const QString &Formato, int PosFinalMemo)
{
    FListItems.clear();
    if (!QFileInfo(FOFXFile).isFile())
        return {};
    QFile file(FOFXFile);
    if (!file.open(QIODevice::ReadOnly)) {
        TOFXResult result;
        result.message = tr("Não foi possível ler o arquivo OFX \"%1\": %2").arg(FOFXFile, file.errorString());
        return result;
    }
    return ProcessData(readWholeFile(file), Formato, PosFinalMemo);
}

TOFXResult TYMOFXReader::ProcessData(const QByteArray &data, const QString &Formato,
                                     int PosFinalMemo)
{
    FListItems.clear();
    return Reading(*this, FListItems, data, Formato, PosFinalMemo).run();
}

TOFXResult TYMOFXReader::ProcessData(const QByteArray &data, const QString &Formato, int PosFinalMemo,
                                     const ItemSink &onItem)
{
    FListItems.clear();
    // At most the item being read is held.
    std::vector<TOFXItem> current;
    return Reading(*this, current, data, Formato, PosFinalMemo, &onItem).run();
}

TOFXStatement TYMOFXReader::Read(QByteArrayView data, const QString &Formato, int PosFinalMemo,
                                 const ItemSink &onItem)
{
    TOFXStatement statement;
    if (onItem) {
        std::vector<TOFXItem> current;
        statement.result = Reading(statement, current, data, Formato, PosFinalMemo, &onItem).run();
    } else {
        statement.result = Reading(statement, statement.items, data, Formato, PosFinalMemo).run();
    }
    return statement;
}

const TOFXItem &TYMOFXReader::Get(int iIndex) const
{
    Q_ASSERT(iIndex >= 0 && iIndex < Count());
    static const TOFXItem none;
    return (iIndex >= 0 && iIndex < Count()) ? FListItems[std::size_t(iIndex)] : none;
}

int TYMOFXReader::StrPos(const QString &iString, const QString &fString, int nOcorr)
{
    if (iString.isEmpty() || nOcorr < 1)
        return 0;
    qsizetype p = -1;
    for (int n = 0; n < nOcorr; ++n) {
        p = fString.indexOf(iString, p + 1);
        if (p < 0)
            return 0;
    }
    return int(p + 1);
}

QString TYMOFXReader::FormataString(const QString &fFormato, const QString &fString)
{
    if (!fFormato.contains(QLatin1String("UTF"), Qt::CaseInsensitive))
        return fString;
    bool representable = false;
    const QByteArray bytes = encodeWindows1252(fString, &representable);
    if (!representable)
        return fString;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? fString : decoded;
}

} // namespace zepra::import
