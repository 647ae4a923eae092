/*
 * Converts single values between their C++ form and the text that stands for them in XML, in both
 * directions. The caller passes an untyped pointer together with a kind, and the kind alone
 * decides how the memory is read or written, so the two must agree. The type descriptions bind
 * both functions to matching types. Reading reports failure by its result and leaves the target as
 * it was.
 */
#include "TypeDesc.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace zepra::soap::detail {

// The pointer must lead to exactly the type that scalarKind() pairs with the kind; for classes
// derived from QString or QByteArray, to that base.
QString scalarToText(ValueKind kind, const void *value)
{
    switch (kind) {
    case ValueKind::String:
        return *static_cast<const QString *>(value);
    case ValueKind::Int:
        return QString::number(*static_cast<const qint32 *>(value));
    case ValueKind::Short:
        return QString::number(*static_cast<const qint16 *>(value));
    case ValueKind::Long:
        return QString::number(*static_cast<const qint64 *>(value));
    case ValueKind::UnsignedByte:
        return QString::number(*static_cast<const quint8 *>(value));
    case ValueKind::Double: {
        // XML Schema spells the special values NaN, INF and -INF, unlike QString::number(). Other
        // values get the fewest digits that read back to the same double, so 0.1 is written "0.1".
        const double d = *static_cast<const double *>(value);
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case ValueKind::Boolean:
        return *static_cast<const bool *>(value) ? QStringLiteral("true") : QStringLiteral("false");
    case ValueKind::Decimal:
        return static_cast<const Decimal *>(value)->toString();
    case ValueKind::DateTime:
        return static_cast<const DateTime *>(value)->toString();
    case ValueKind::Bytes:
        return QString::fromLatin1(static_cast<const QByteArray *>(value)->toBase64());
    case ValueKind::Xml:
        return static_cast<const XmlData *>(value)->toString();
    // Variants, enumerations, objects and arrays have no text form here.
    default:
        return {};
    }
}

bool scalarFromText(ValueKind kind, const QString &text, void *value)
{
    bool ok = false;
    switch (kind) {
    case ValueKind::String:
        *static_cast<QString *>(value) = text;
        return true;
    case ValueKind::Int: {
        // Text beyond the type's range fails too: "2147483648" is refused for a 32-bit value
        // instead of wrapping. The short and long cases work alike.
        const qint32 v = text.toInt(&ok);
        if (ok)
            *static_cast<qint32 *>(value) = v;
        return ok;
    }
    case ValueKind::Short: {
        const qint16 v = text.toShort(&ok);
        if (ok)
            *static_cast<qint16 *>(value) = v;
        return ok;
    }
    case ValueKind::Long: {
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            *static_cast<qint64 *>(value) = v;
        return ok;
    }
    case ValueKind::UnsignedByte: {
        // Read in a wider type and then checked, because the cast alone would turn 300 into 44.
        const ushort v = text.toUShort(&ok);
        ok = ok && v <= 255;
        if (ok)
            *static_cast<quint8 *>(value) = static_cast<quint8>(v);
        return ok;
    }
    case ValueKind::Double: {
        double v = 0;
        if (text == QLatin1String("INF"))
            v = std::numeric_limits<double>::infinity();
        else if (text == QLatin1String("-INF"))
            v = -std::numeric_limits<double>::infinity();
        else if (text == QLatin1String("NaN"))
            v = std::numeric_limits<double>::quiet_NaN();
        else if (v = text.toDouble(&ok); !ok)
            return false;
        *static_cast<double *>(value) = v;
        return true;
    }
    case ValueKind::Boolean:
        // The comparison is exact, so "True" or a value with blanks around it is refused.
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            *static_cast<bool *>(value) = true;
        else if (text == QLatin1String("false") || text == QLatin1String("0"))
            *static_cast<bool *>(value) = false;
        else
            return false;
        return true;
    case ValueKind::Decimal:
        if (const auto d = Decimal::fromString(text)) {
            *static_cast<Decimal *>(value) = *d;
            return true;
        }
        return false;
    case ValueKind::DateTime:
        if (const auto d = DateTime::fromString(text)) {
            *static_cast<DateTime *>(value) = *d;
            return true;
        }
        return false;
    case ValueKind::Bytes: {
        // Encoded data is often broken into lines, and the strict decoding below would fail at the
        // first blank. Characters outside Latin-1 become "?", which is not in the Base64 alphabet,
        // so they fail as well. Empty text gives empty bytes.
        QByteArray compact = text.toLatin1();
        compact.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        *static_cast<QByteArray *>(value) = *decoded;
        return true;
    }
    case ValueKind::Xml:
        if (const auto x = XmlData::fromString(text)) {
            *static_cast<XmlData *>(value) = *x;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace zepra::soap::detail
