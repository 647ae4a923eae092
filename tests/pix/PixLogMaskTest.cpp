#include "src/pix/TPixCDLoc.h"

#include <gtest/gtest.h>

using namespace zepra::pix;

// What reaches the log for each text the provider code may log: every
// secret replaced by "****", everything around it kept as written.
TEST(PixLogMask, SecretsAreMaskedInEveryFormTheyTravelIn)
{
    const struct {
        const char *entrada;
        const char *saida;
    } cases[] = {
        // JSON answers and bodies, snake_case and camelCase.
        {R"({"access_token":"tok-123","expires_in":300})", R"({"access_token":"****","expires_in":300})"},
        {R"({"accessToken" : "tok-123", "tokenType":"Bearer"})", R"({"accessToken" : "****", "tokenType":"Bearer"})"},
        {R"({"refreshToken":"r-1","clientSecret":"c-1","id_token":"i-1"})",
         R"({"refreshToken":"****","clientSecret":"****","id_token":"****"})"},
        {R"({"password":"p\"w","user":"zepra"})", R"({"password":"****","user":"zepra"})"},
        {R"({"senhaPfx":"1234"})", R"({"senhaPfx":"****"})"},
        // Form bodies and URL queries.
        {"grant_type=client_credentials&client_id=abc&client_secret=s3", "grant_type=client_credentials&client_id=abc&client_secret=****"},
        {"username=zepra&password=p4ss&x=1", "username=zepra&password=****&x=1"},
        {"TransmitirHttp( GET; https://api.example/pix?access_token=tok-123&page=2 )",
         "TransmitirHttp( GET; https://api.example/pix?access_token=****&page=2 )"},
        {R"(URL: "https://api.example/cb?accessToken=tok-123")", R"(URL: "https://api.example/cb?accessToken=****")"},
        {"refresh_token=r-1", "refresh_token=****"},
        // Headers, one per line.
        {"Cookie: sessao=abc; csrf=def", "Cookie: ****"},
        {"  Set-Cookie: JSESSIONID=abc; Path=/; HttpOnly", "  Set-Cookie: ****"},
        {"  Req.Headers:\nContent-Type: application/json\ncookie: s=1\nx-correlationID: c-9",
         "  Req.Headers:\nContent-Type: application/json\ncookie: ****\nx-correlationID: c-9"},
        {"Authorization: Bearer tok-123", "Authorization: ****"},
        {"x-sandbox-token: tok-123", "x-sandbox-token: ****"},
        // Private keys.
        {"chave: -----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\nfim",
         "chave: -----PRIVATE KEY ****-----\nfim"},
        // Nothing secret: unchanged.
        {R"({"txid":"TX1","status":"ATIVA","client_id":"abc"})", R"({"txid":"TX1","status":"ATIVA","client_id":"abc"})"},
        {"CriarLocation( TX1 )", "CriarLocation( TX1 )"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(mascararSegredos(QString::fromUtf8(c.entrada)).toStdString(), c.saida);
    }
}
