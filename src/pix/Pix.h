#pragma once

// PIX charge client.
//
// BrCode.h               BR Code payloads (static and dynamic) and their CRC
// HttpTransport.h        HTTPS requests over libcurl: client identity, redirects
// PixSettings.h          provider addresses and trust store (QSettings defaults)
// PixSchemas.h           location and problem objects of the PIX API
// PixCob.h, PixCobV.h    immediate and due-date charges of the PIX API
// PixCsr.h               certificate signing requests (OpenSSL)
// PixEndPoint.h          the call every charge endpoint makes
// PixErrors.h            EACBrPixException, EACBrPixHttpException
// TPixCDLoc.h            the component: receiver, environment, log, QR codes
// TPixCDPSP.h            provider base: token state, requests, HTTP events
// TPixCDPSPItau.h        the Itaú provider: OAuth, headers, certificate rule
// TACBrPixEndPointLoc.h  the "/loc" endpoint
// TACBrPixEndPointCob.h  the "/cob" endpoint
// TACBrPixEndPointCobV.h the "/cobv" endpoint
// PixCobranca.h          the facade's records and operations
#include "src/pix/BrCode.h"
#include "src/pix/HttpTransport.h"
#include "src/pix/PixCob.h"
#include "src/pix/PixCobV.h"
#include "src/pix/PixCobranca.h"
#include "src/pix/PixCsr.h"
#include "src/pix/PixErrors.h"
#include "src/pix/PixSchemas.h"
#include "src/pix/PixSettings.h"
#include "src/pix/TACBrPixEndPointCob.h"
#include "src/pix/TACBrPixEndPointCobV.h"
#include "src/pix/TACBrPixEndPointLoc.h"
#include "src/pix/TPixCDLoc.h"
#include "src/pix/TPixCDPSP.h"
#include "src/pix/TPixCDPSPItau.h"
