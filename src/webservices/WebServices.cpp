/*
 * Runs the registration function of each service unit in turn on the caller's thread. An exception
 * from one of them ends the sequence, and the units after it stay unregistered by this call.
 */
#include "WebServices.h"

#include "WSMDFe.h"
#include "WS_MDE.h"
#include "WS_CEP.h"
#include "U_AverbacaoSeguroATM.h"
#include "WSCargas.h"
#include "WSNFe.h"
#include "WSCTe.h"
#include "ApisulLog.h"
#include "ApisulLogProd.h"
#include "WS_PamCard.h"
#include "WSIntegracaoSafeTrace.h"
#include "InvoiceCareServices1.h"
#include "U_RoterizacaoVisilogWS.h"
#include "WSIntegracaoRavex.h"

namespace zepra::webservices {

void registerAllWebServices()
{
    wsmdfe::registerWSMDFe();
    ws_mde::registerWS_MDE();
    ws_cep::registerWS_CEP();
    u_averbacaoseguroatm::registerU_AverbacaoSeguroATM();
    wscargas::registerWSCargas();
    wsnfe::registerWSNFe();
    wscte::registerWSCTe();
    apisullog::registerApisulLog();
    apisullogprod::registerApisulLogProd();
    // Takes its namespace from the settings at this moment and registers once, so a value set
    // later does not reach it.
    ws_pamcard::registerWS_PamCard();
    wsintegracaosafetrace::registerWSIntegracaoSafeTrace();
    invoicecareservices1::registerInvoiceCareServices1();
    u_roterizacaovisilogws::registerU_RoterizacaoVisilogWS();
    wsintegracaoravex::registerWSIntegracaoRavex();
}

} // namespace zepra::webservices
