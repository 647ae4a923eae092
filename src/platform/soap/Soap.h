#pragma once

// The SOAP runtime: data classes derive from Remotable and list their
// members with ZEPRA_SOAP_CLASS; service units register their interfaces
// with InvokeRegistry and their classes, arrays and enumerations with
// RemotableRegistry; SoapSerializer writes and reads envelopes from those
// registrations; SoapClient calls an operation at an endpoint over HTTP.
// Values travel as Value; failures are SoapError.

#include "src/platform/soap/InvokeRegistry.h"
#include "src/platform/soap/Remotable.h"
#include "src/platform/soap/RemotableRegistry.h"
#include "src/platform/soap/SoapClient.h"
#include "src/platform/soap/SoapError.h"
#include "src/platform/soap/SoapSerializer.h"
#include "src/platform/soap/Value.h"
#include "src/platform/soap/XmlData.h"
#include "src/platform/soap/XsdTypes.h"
