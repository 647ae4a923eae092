#pragma once

// The statement file readers: bytes in, plain values out; no database,
// no widgets.
//   YMOFXReader          OFX files, SGML or XML, transaction by transaction
//   FixedWidthTokenizer  one reader for the fixed-width layouts, described
//                        as tables of fields (CnabStatementLayout: CNAB 240
//                        in three variants; TxtStatementLayout: 200 columns)
//   StatementEntry       one entry of a fixed-width file
//   TextDecoding         bytes to text and lines
#include "CnabStatementLayout.h"
#include "FixedWidthTokenizer.h"
#include "StatementEntry.h"
#include "TextDecoding.h"
#include "TxtStatementLayout.h"
#include "YMOFXReader.h"
