// The console in Spanish and in English, running a Torfresma line with
// accepted and refused boxes and a printer out of paper: the status line,
// the grid's headings and messages, the figures, the printer's message and
// the error table read as the catalogues translate them, numbers in the
// language's format, and no text the operator sees is a catalogue's
// Portuguese source left untranslated. The controller still gets the
// stored (Portuguese) texts: it is a peer, not a reader.
#include "console/controlador_fixture.h"
#include "console/consultas_console.h"
#include "console/grade_producao.h"
#include "console/painel_figuras.h"
#include "module/language_dispatcher.h"
#include "reading/mensagens_erro.h"
#include "support/catalogos.h"
#include "support/envio_caixa.h"
#include "tabela_erros_fixture.h"
#include "textos_visiveis.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

namespace {

using korva::test::EntradaCatalogo;
using korva::test::TextoVisto;

struct Idioma {
    int codigo;
    const char* nome; // of its catalogue and locale
};

QString semEspacos(const QString& s) {
    return s.normalized(QString::NormalizationForm_KC).remove(QRegularExpression(QStringLiteral("\\s+")));
}

class IdiomasTest : public ControladorTest, public ::testing::WithParamInterface<Idioma> {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        catalogo = korva::test::lerCatalogo(korva::test::arquivoCatalogo(QString::fromLatin1(GetParam().nome)));
        ASSERT_FALSE(catalogo.isEmpty());
        naoTraduzidos = std::make_unique<korva::test::TextosNaoTraduzidos>(catalogo);
        idiomas.SetActiveLanguage(GetParam().codigo);
        porta = portaLivre();
        iniciarLinhaTorfresma(porta);
        if (HasFatalFailure())
            return;
        controlador.connectToHost(QHostAddress::LocalHost, porta);
        ASSERT_TRUE(aguardar([&] { return controlador.state() == QAbstractSocket::ConnectedState; }));
        QObject::connect(&controlador, &QTcpSocket::readyRead, [this] { respostas += controlador.readAll(); });
    }
    void TearDown() override {
        controlador.abort();
        ConsoleTest::TearDown();
        idiomas.SetActiveLanguage(korva::TLangDispatcher::Portugues);
    }

    // The catalogue's translation of a source; the test fails when it has none.
    QString traduzido(const char* contexto, const QString& origem) {
        const QString t = korva::test::traducao(catalogo, QString::fromLatin1(contexto), origem);
        EXPECT_FALSE(t.isEmpty()) << "korva_" << GetParam().nome << ".ts has no translation of [" << contexto
                                  << "] \"" << origem.toStdString() << "\"";
        return t.isEmpty() ? origem : t;
    }
    // A stored error text as the console shows it.
    QString erroTraduzido(const QString& erro) {
        const qsizetype i = erro.indexOf(QLatin1String(": "));
        return erro.left(i + 2) + traduzido("MensagensErro", erro.mid(i + 2));
    }

    void conferir(const QList<TextoVisto>& textos) {
        for (const TextoVisto& t : textos)
            for (const QString& achado : naoTraduzidos->procurar(t.first, t.second))
                ADD_FAILURE() << achado.toStdString();
    }

    // Sends a box once the thread waits for one and returns the reply (one
    // per box) once its cycle ended.
    QString enviar(const QString& texto) {
        if (!vThreadLeitura)
            return korva::test::kSemCiclo;
        return korva::test::enviarCaixa(*vThreadLeitura, controlador, respostas, texto);
    }

    korva::TLangDispatcher idiomas;
    QList<EntradaCatalogo> catalogo;
    std::unique_ptr<korva::test::TextosNaoTraduzidos> naoTraduzidos;
    quint16 porta = 0;
    QTcpSocket controlador;
    QByteArray respostas;
};

TEST_P(IdiomasTest, ConsoleNoIdiomaDoOperador) {
    const QLocale local(korva::TLangDispatcher::localeName(GetParam().codigo));
    const QString produto = QStringLiteral("000001003");
    // Pre-labels of this language's own (the suite's languages share a database).
    const auto pre = [&](int n) { return preEtiqueta(3, 10 * GetParam().codigo + n); };
    // The printer's message windows, every text of each.
    QList<TextoVisto> janelas;
    operador->manterAberta = [&] {
        if (QWidget* j = QApplication::activeModalWidget())
            janelas += korva::test::textosVisiveis(*j);
        return false;
    };

    struct Caso {
        QString texto;
        QString erro; // empty: accepted
        const char* modoImpressora = "store";
    };
    const Caso casos[] = {
        {padrao(produto, pre(1), QStringLiteral("05"), QStringLiteral("21350g")), QString()},
        {padrao(produto, pre(2), QStringLiteral("05"), QStringLiteral("40000g")),
         MensagensErro::ERROR_0009},
        {padrao(produto, 9999999999LL, QStringLiteral("05"), QStringLiteral("21350g")), MensagensErro::ERROR_0004},
        {padrao(produto, pre(1), QStringLiteral("05"), QStringLiteral("21400g")),
         MensagensErro::ERROR_0005},
        {padrao(produto, pre(3), QStringLiteral("05"), QStringLiteral("21350g")),
         MensagensErro::ERROR_9992, "paper-out"},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(impressora->mudarModo(QString::fromLatin1(c.modoImpressora)));
        const QString resposta = enviar(c.texto);
        EXPECT_TRUE(resposta.startsWith(c.erro.isEmpty() ? QStringLiteral("200: Transação OK")
                                                         : QStringLiteral("400: ") + c.erro))
            << c.texto.toStdString() << " -> " << resposta.toStdString();
    }
    ASSERT_TRUE(impressora->mudarModo(QStringLiteral("store")));

    // The status line while the line waits, then stopped.
    EXPECT_TRUE(aguardar([&] {
        return console->edtprogresso->text() == traduzido("TThreadLeitura", QStringLiteral("ERP Disponível - Aguardando..."));
    })) << console->edtprogresso->text().toStdString();

    // The grid: every row of the line's day, headings and messages translated,
    // weights in the language's format (the refused box's as delivered).
    const ModeloGradeProducao* m = console->MainTable;
    const int linhasDoDia = std::stoi(scalar("select count(*) from korva_pcp.producao_automatica where "
                                             "id_linha_producao = 3 and data_criacao >= current_date"));
    ASSERT_TRUE(aguardar([&] { return m->rowCount() == linhasDoDia; })) << m->rowCount() << " of " << linhasDoDia;
    const char* titulos[] = {"Registro", "Serial",       "Produto", "Descrição", "Peso Bruto", "Tara",
                             "Peso Liquido", "Qtd",      "OP",      "Número",    "Mensagem"};
    for (int c = 0; c < ModeloGradeProducao::QuantidadeColunas; ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(),
                  traduzido("ModeloGradeProducao", QString::fromUtf8(titulos[c])));
    const auto linhaDe = [&](const QString& mensagem) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, ModeloGradeProducao::Mensagem).data().toString() == mensagem)
                return r;
        return -1;
    };
    const int aceita = linhaDe(traduzido("MensagensErro", MensagensErro::GERADO_LOTE_ENTRADA));
    const int pesada = linhaDe(erroTraduzido(MensagensErro::ERROR_0009));
    ASSERT_GE(aceita, 0);
    ASSERT_GE(pesada, 0);
    EXPECT_EQ(m->index(aceita, ModeloGradeProducao::PesoBruto).data().toString(), local.toString(21.35, 'f', 3));
    EXPECT_EQ(m->index(pesada, ModeloGradeProducao::PesoBruto).data().toString(), local.toString(40.0, 'f', 3));
    for (const QString& erro : {MensagensErro::ERROR_0004, MensagensErro::ERROR_0005, MensagensErro::ERROR_9992})
        EXPECT_GE(linhaDe(erroTraduzido(erro)), 0) << erro.toStdString();
    EXPECT_TRUE(console->pnFiguras->lbCicloMediano->text().contains(local.decimalPoint()))
        << console->pnFiguras->lbCicloMediano->text().toStdString();

    // The printer's message: its state in the language too.
    const QString semPapel =
        traduzido("ImpressoraRede", QStringLiteral("Etiqueta não impressa! Impressora %1: %2. Verifique a impressora."))
            .arg(impressora->endereco(), traduzido("EstadoImpressora", QStringLiteral("sem papel")));
    EXPECT_TRUE(std::any_of(operador->janelas.begin(), operador->janelas.end(),
                            [&](const korva::test::JanelaVista& j) { return j.texto == semPapel; }))
        << "no window showed \"" << semPapel.toStdString() << "\"";
    EXPECT_FALSE(janelas.isEmpty());
    conferir(janelas);

    conferir(korva::test::textosVisiveis(*console));
    console->btnInicio->click();
    EXPECT_EQ(console->edtprogresso->text(), traduzido("TF_ProducaoAutomatizada", QStringLiteral("Parado")));
    EXPECT_EQ(console->btnInicio->text(), traduzido("TF_ProducaoAutomatizada", QStringLiteral("Iniciar")));

    // The error table: the preview's own texts, and the report's headings
    // and every description.
    korva::test::mostrarTabelaErros(*console, [&](TF_Preview& p) { conferir(korva::test::textosVisiveis(p)); });
    QTemporaryDir pasta;
    const QString texto = QString::fromUtf8(korva::test::executar(
        QStringLiteral("pdftotext"),
        {korva::test::imprimirTabelaErrosPdf(*console, pasta, QStringLiteral("tabela")), QStringLiteral("-")}));
    for (const QString& linha : texto.split(QLatin1Char('\n')))
        conferir({{QStringLiteral("error table"), linha}});
    for (const char* titulo : {"Tabela de Erros do PLC / ERP", "Código DataMatrix", "Descrição do Erro",
                               "Exemplos de leitura do PLC"})
        EXPECT_TRUE(texto.contains(traduzido("TRelatorioListaErros", QString::fromUtf8(titulo)))) << titulo;
    const QString corrido = semEspacos(texto);
    korva::db::Query& q = console->Q_ListError;
    for (q.first(); !q.eof(); q.next()) {
        const QString descricao = q.field(QStringLiteral("DESCRICAO")).asString();
        EXPECT_TRUE(corrido.contains(semEspacos(traduzido("MensagensErro", descricao))))
            << q.field(QStringLiteral("CODIGO")).asString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EspanholEIngles, IdiomasTest,
                         ::testing::Values(Idioma{korva::TLangDispatcher::Espanhol, "es"},
                                           Idioma{korva::TLangDispatcher::Ingles, "en"}),
                         [](const ::testing::TestParamInfo<Idioma>& i) { return std::string(i.param.nome); });

} // namespace
