/*
 * Turns the module's settings into security options for the OPC library, and turns the library's
 * refusals into text the operator can act on. aplicarSegurancaOpc belongs before a connection
 * attempt, since its non-empty answer means that no attempt should be made; motivoFalhaOpc belongs
 * after a failed one, on the same thread. Both resolve the settings again through
 * segurancaOpcConfigurada, so no copy is kept here between calls. In both, an empty string means
 * there is nothing to tell the operator.
 */
#include "reading/opc_seguranca.h"

#include "module/module_settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An absent key and one holding only blanks both come back empty, so the callers need a single
// test for "not set".
QString texto(const char* chave) {
    return korva::ModuleSettings::instance()
        .value(QLatin1String(chave))
        .toString()
        .trimmed();
}

// A relative folder or file of the settings is taken from the settings file's folder.
QString caminho(const QString& valor) {
    // Empty must stay empty: filePath("") would give the folder itself, and an unset key would
    // then look set. With the settings file in /etc/x, "senha.txt" becomes /etc/x/senha.txt.
    if (valor.isEmpty() || QDir::isAbsolutePath(valor))
        return valor;
    return QFileInfo(korva::ModuleSettings::instance().fileName()).absoluteDir().filePath(valor);
}

// The station's state folder keeps it: the service's own writable folder.
QString pastaPkiPadrao() {
    return QDir(korva::ModuleSettings::instance().stateFolder()).filePath(QStringLiteral("pki"));
}

} // namespace

SegurancaOpc segurancaOpcConfigurada() {
    SegurancaOpc s;
    s.politica = texto("opc/politica_seguranca");
    if (s.politica.isEmpty())
        s.politica = QStringLiteral("None");
    s.modo = texto("opc/modo_seguranca");
    // Needs the policy already settled. Nothing set gives None/None, Basic256Sha256 alone gives
    // SignAndEncrypt, and Sign alone gives None/Sign, which aplicarSegurancaOpc refuses.
    if (s.modo.isEmpty())
        s.modo = s.politica == QLatin1String("None") ? QStringLiteral("None")
                                                     : QStringLiteral("SignAndEncrypt");
    s.pki = caminho(texto("opc/pki"));
    if (s.pki.isEmpty())
        s.pki = pastaPkiPadrao();
    s.usuario = texto("opc/usuario");
    s.arquivoSenha = caminho(texto("opc/arquivo_senha"));
    return s;
}

QString aplicarSegurancaOpc(const BibliotecaOpc& biblioteca) {
    const SegurancaOpc s = segurancaOpcConfigurada();
    // The PKI folder is left out because its default fills it even when no security is wanted. A
    // password file without a user does not count either.
    const bool pedida = s.politica != QLatin1String("None") || s.modo != QLatin1String("None") ||
                        !s.usuario.isEmpty();
    // Without the option call an unsecured, anonymous line can still connect; a line that asked
    // for more must not connect silently without it.
    if (!biblioteca.SetOPCTextOption)
        return pedida ? QStringLiteral("a biblioteca OPC não oferece segurança nem login (opc/"
                                       "politica_seguranca, opc/modo_seguranca, opc/usuario)")
                      : QString();
    const struct {
        const char* opcao;
        const char* chave;
        // Refers to the strings of `s`, which must outlive this table.
        const QString& valor;
    } itens[] = {
        {"security_policy", "opc/politica_seguranca", s.politica},
        {"security_mode", "opc/modo_seguranca", s.modo},
        {"pki_dir", "opc/pki", s.pki},
        {"user", "opc/usuario", s.usuario},
        {"password_file", "opc/arquivo_senha", s.arquivoSenha},
    };
    // Empty values are handed over as well. The first one refused ends the loop and is named by
    // its settings key, not by the library's option name.
    for (const auto& i : itens)
        if (biblioteca.SetOPCTextOption(i.opcao, i.valor.toUtf8().constData()) != OPC_OK)
            return QStringLiteral("valor inválido na configuração %1: \"%2\"")
                .arg(QLatin1String(i.chave), i.valor);
    // The library has taken each value singly by now; this checks the pair. Both must be None or
    // neither: None with Sign is refused, and so is Basic256Sha256 with None.
    if ((s.politica == QLatin1String("None")) != (s.modo == QLatin1String("None")))
        return QStringLiteral("a política de segurança %1 não combina com o modo %2 "
                              "(opc/politica_seguranca, opc/modo_seguranca)")
            .arg(s.politica, s.modo);
    if (!s.usuario.isEmpty() && s.arquivoSenha.isEmpty())
        return QStringLiteral("o usuário OPC %1 não tem arquivo de senha (opc/arquivo_senha)")
            .arg(s.usuario);
    return QString();
}

QString motivoFalhaOpc(const BibliotecaOpc& biblioteca) {
    if (!biblioteca.GetOPCLastError)
        return QString();
    // The preset reason and the zeroed buffer make a call that fills in nothing end in the default
    // branch, with an empty result.
    int32_t motivo = OPC_MOTIVO_NENHUM;
    char bruto[2048] = {};
    biblioteca.GetOPCLastError(&motivo, bruto, sizeof bruto);
    const QString detalhe = QString::fromUtf8(bruto);
    const QString pki = segurancaOpcConfigurada().pki;
    switch (motivo) {
    case OPC_MOTIVO_SEM_ENDPOINT: {
        // The detail carries two parts, the configured security and the server's offer. value()
        // gives an empty string for a part that is absent, where an index would go out of range.
        const QStringList partes = detalhe.split(QStringLiteral(" | "));
        return QStringLiteral("o servidor OPC não oferece a segurança configurada %1 (oferece: %2)")
            .arg(partes.value(0), partes.value(1));
    }
    case OPC_MOTIVO_CERTIFICADO_NAO_CONFIAVEL:
        return QStringLiteral("certificado do servidor OPC não confiável, copiado para %1; se é o "
                              "do controlador da linha, mova-o para %2")
            .arg(detalhe, QDir(pki).filePath(QStringLiteral("trusted/certs")) + QLatin1Char('/'));
    case OPC_MOTIVO_CERTIFICADO_VENCIDO:
        return QStringLiteral("certificado do servidor OPC vencido em %1").arg(detalhe);
    case OPC_MOTIVO_CERTIFICADO_AINDA_NAO_VALIDO:
        return QStringLiteral("certificado do servidor OPC válido só a partir de %1 (confira o "
                              "relógio desta estação e o do controlador)")
            .arg(detalhe);
    case OPC_MOTIVO_CERTIFICADO_URI: {
        // The blanks around the slash matter, since a URI may contain bare slashes: "urn:a /
        // urn:b" gives urn:a for the certificate and urn:b for the server.
        const QStringList partes = detalhe.split(QStringLiteral(" / "));
        return QStringLiteral("certificado do servidor OPC é de outra aplicação (certificado: %1; "
                              "servidor: %2)")
            .arg(partes.value(0), partes.value(1));
    }
    case OPC_MOTIVO_CERTIFICADO_INVALIDO:
        return QStringLiteral("certificado do servidor OPC inválido (%1)").arg(detalhe);
    case OPC_MOTIVO_CERTIFICADO_PROPRIO_RECUSADO:
        return QStringLiteral("o servidor OPC recusou o certificado desta estação; confie em %1 "
                              "no controlador")
            .arg(detalhe);
    case OPC_MOTIVO_LOGIN_RECUSADO:
        return QStringLiteral("login recusado pelo servidor OPC: %1").arg(detalhe);
    case OPC_MOTIVO_LOGIN_NAO_OFERECIDO:
        // The detail tells which kind of login was turned down; anything but "anonymous" is worded
        // as user and password.
        return detalhe == QLatin1String("anonymous")
                   ? QStringLiteral("o servidor OPC não aceita login anônimo (configure opc/usuario "
                                    "e opc/arquivo_senha)")
                   : QStringLiteral("o servidor OPC não aceita login com usuário e senha");
    case OPC_MOTIVO_SENHA_DESPROTEGIDA:
        return QStringLiteral("o servidor OPC receberia a senha sem criptografia (use "
                              "opc/modo_seguranca=SignAndEncrypt)");
    case OPC_MOTIVO_SENHA:
        return QStringLiteral("arquivo de senha do usuário OPC (%1)").arg(detalhe);
    case OPC_MOTIVO_PKI:
        return QStringLiteral("certificado desta estação (pasta %1): %2").arg(pki, detalhe);
    // ConectarServidorOPC ends the run on a non-empty text and keeps waiting for the server on an
    // empty one. A reason without a case here is therefore treated as a server that does not
    // answer.
    default:
        return QString();
    }
}
