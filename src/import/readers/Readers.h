#pragma once

// The statement file readers: bytes in, plain values out; no database,
// no widgets.
//   YMOFXReader          OFX files, SGML or XML, transaction by transaction
//   FixedWidthTokenizer  one reader for the fixed-width layouts, described
//                        as tables of fields (CnabStatementLayout: CNAB 240
//                        in three variants; TxtStatementLayout: 200 columns)
//   StatementEntry       one entry of a fixed-width file
//   StatedBalances       the balances a file states, to reconcile
//   Money                amounts in whole cents
//   TextDecoding         bytes to text (UTF-8 or Windows-1252) and lines
//   FileValue            how a message quotes a value read from a file
#include "CnabStatementLayout.h"
#include "FileValue.h"
#include "FixedWidthTokenizer.h"
#include "Money.h"
#include "StatedBalances.h"
#include "StatementEntry.h"
#include "TextDecoding.h"
#include "TxtStatementLayout.h"
#include "YMOFXReader.h"
