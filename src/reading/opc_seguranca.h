#pragma once
// The security of an OPC line's connection, from the module's settings
// (korva.ini), handed to the OPC client library before each connection:
//   opc/politica_seguranca  None (default), Basic256Sha256, Aes128_Sha256_RsaOaep
//   opc/modo_seguranca      Sign or SignAndEncrypt (default with a policy);
//                           None with policy None
//   opc/pki                 the PKI folder (station certificate, trusted and
//                           rejected server certificates); default "pki" in
//                           the station's state folder (ModuleSettings::stateFolder)
//   opc/usuario             user name of the login; empty: anonymous
//   opc/arquivo_senha       the file holding its password, readable by the
//                           service user only (the module never reads it)
// and the operator's text for why the library refused a connection.
#include "reading/opc_biblioteca.h"

#include <QString>

struct SegurancaOpc {
    QString politica;
    QString modo;
    QString pki;
    QString usuario;
    QString arquivoSenha;
};
SegurancaOpc segurancaOpcConfigurada();

// Hands the settings to the library. Empty when done, else what the operator
// must fix (a value the library does not take, or security asked of a
// library that offers none).
QString aplicarSegurancaOpc(const BibliotecaOpc& biblioteca);

// Why the library's last connection on this thread failed, when it is a
// refusal the operator acts on (an endpoint, a certificate, a login, the
// password file); empty otherwise.
QString motivoFalhaOpc(const BibliotecaOpc& biblioteca);
