#pragma once

#include "Money.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace zepra::import {

// One transaction (STMTTRN block) of an OFX file.
struct TOFXItem {
    QString MovType;   // TRNTYPE
    QDate MovDate;     // day of DTPOSTED; null when the block has none
    Money Value;       // TRNAMT, sign as in the file
    QString ID;        // FITID
    QString Document;  // CHECKNUM, replaced by REFNUM when both occur
    QString Desc;      // MEMO
    int Line = 0;      // line of its STMTTRN, from 1
};

// How a read ended. `ofxFound` is the reader's Boolean answer (a line holding
// "<OFX>" was met); `message` is set when the read stopped on something it
// could not convert or on a block cut off by the end of the file, and then
// `line` (counted from 1) and `field` say where.
struct TOFXResult {
    bool ofxFound = false;
    QString message;
    int line = 0;
    QString field;

    bool failed() const { return !message.isEmpty(); }
};

// What a read of an OFX file sets besides its transactions.
struct TOFXValues {
    int BankID = 0;
    int BankIDLine = 0;    // line of the BANKID it came from, from 1
    QString AccountID;
    int AccountIDLine = 0; // line of the ACCTID it came from, from 1
    QString AccountType;
    QString FormatLing;
    Money InitialBalance;
    Money FinalBalance;
};

// One read as a value: the file's values, its transactions (none when they
// went to a sink) and how the read ended.
struct TOFXStatement : TOFXValues {
    TOFXResult result;
    std::vector<TOFXItem> items;
};

// Reads an OFX statement line by line, recognising elements by their tags,
// so the SGML form with or without closing tags and the XML form all read
// alike as long as each element of interest stands on a line of its own.
// Nothing is checked against the OFX grammar; elements are expected in the
// order banks write them (see the .cpp).
class TYMOFXReader : public QObject, public TOFXValues {
    Q_OBJECT
    Q_PROPERTY(QString OFXFile READ OFXFile WRITE setOFXFile)
public:
    explicit TYMOFXReader(QObject *AOwner = nullptr);
    ~TYMOFXReader() override;

    QString OFXFile() const { return FOFXFile; }
    void setOFXFile(const QString &value) { FOFXFile = value; }

    // The values (TOFXValues) are those of the last Process; a later Process
    // keeps them until the new file sets them again.

    // Reads OFXFile afresh. Formato is the account format mask (empty for
    // none), PosFinalMemo the line position where a MEMO without closing tag
    // ends (0 for none). A missing file gives ofxFound false and no items.
    TOFXResult Process(const QString &Formato, int PosFinalMemo);
    // The same over bytes already in memory.
    TOFXResult ProcessData(const QByteArray &data, const QString &Formato, int PosFinalMemo);

    // Takes each transaction of a read once its block has been read whole.
    using ItemSink = std::function<void(const TOFXItem &)>;
    // ProcessData keeping no items: each goes to onItem as it is read, and
    // Count() stays 0. A read that stops hands on the transactions before
    // the one it stopped in.
    TOFXResult ProcessData(const QByteArray &data, const QString &Formato, int PosFinalMemo, const ItemSink &onItem);
    // The reading itself, over bytes the caller read once: a fresh value
    // each time. With onItem the transactions go to it as they are read and
    // the value lists none.
    static TOFXStatement Read(QByteArrayView data, const QString &Formato, int PosFinalMemo,
                              const ItemSink &onItem = {});

    int Count() const { return int(FListItems.size()); }
    const TOFXItem &Get(int iIndex) const;

    // Position (from 1) where the nOcorr-th occurrence of iString starts in
    // fString, occurrences tried at every position (they may overlap); 0 when
    // there are fewer.
    static int StrPos(const QString &iString, const QString &fString, int nOcorr);
    // When fFormato names UTF, turns text that was read as Windows-1252 but
    // holds UTF-8 bytes back into the intended text; anything else comes back
    // unchanged.
    static QString FormataString(const QString &fFormato, const QString &fString);

private:
    QString FOFXFile;
    std::vector<TOFXItem> FListItems;
};

} // namespace zepra::import
