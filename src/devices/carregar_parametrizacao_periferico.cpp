// CarregarParametrizacaoPeriferico: one statement, the scale item's columns
// first and the workstation's second, the scale model's as fallbacks.
#include "db/query.h"
#include "devices/parametrizacao_periferico.h"

namespace korva::devices {

namespace {

// Columns where a non-null item value overrides the workstation's.
const char* const kItemPrimeiro[] = {"ARMAZENA_BUFFER",
                                     "BITS_DADOS",
                                     "BITS_PARADA",
                                     "BITS_SEGUNDOS",
                                     "CARACTER_ESTAB",
                                     "CARACTER_ZERADA",
                                     "CASAS_DECIMAIS_ARREDONDA_PESO",
                                     "CONTROLE_FLUXO",
                                     "FIM_STRING",
                                     "INICIO_STRING",
                                     "INTERVALO_PESO",
                                     "MASCARA_STRING_PESO",
                                     "NUMERO_DECIMAIS",
                                     "PARIDADE",
                                     "PORTA",
                                     "POSICOES_ESTAB",
                                     "POSICOES_PESO",
                                     "QUANTIDADE_VERIFICACAO_PESO",
                                     "SLEEP",
                                     "TAMANHO_STRING",
                                     "UTILIZA_ESTABILIZACAO_BALANCA",
                                     "VARIACAO_VERIFICACAO_PESO"};

// Columns of the scale item, the scale model's when the item has none.
const char* const kItemModelo[] = {"FORMA_ENVIO_PESO", "POSICAO_INICIO_SEQ_PESAGEM",
                                   "TAMANHO_SEQ_PESAGEM"};

// Columns taken from the workstation row alone, with no item or model value behind them. They
// close the select list, so a column added here needs no comma handling of its own.
const char* const kSoEstacao[] = {"UTILIZA_ESTABILIZACAO_BALANCAO",
                                  "PORTA_LEITOR",
                                  "TIPO_LEITOR",
                                  "STRING_INICIO_LEITOR",
                                  "STRING_FIM_LEITOR",
                                  "BITS_SEGUNDOS_LEITOR",
                                  "BITS_DADOS_LEITOR",
                                  "BITS_PARADA_LEITOR",
                                  "PARIDADE_LEITOR",
                                  "CONTROLE_FLUXO_LEITOR",
                                  "ENVIAR_FEEDBACK_LEITOR_SERIAL",
                                  "ATIVA_LEITOR_2",
                                  "PORTA_LEITOR_2",
                                  "TIPO_LEITOR_2",
                                  "STRING_INICIO_LEITOR_2",
                                  "STRING_FIM_LEITOR_2",
                                  "BITS_SEGUNDOS_LEITOR_2",
                                  "BITS_DADOS_LEITOR_2",
                                  "BITS_PARADA_LEITOR_2",
                                  "PARIDADE_LEITOR_2",
                                  "CONTROLE_FLUXO_LEITOR_2",
                                  "ENV_FEEDBACK_LEITOR_SERIAL_2",
                                  "TAMANHO_STRING_LEITOR_2",
                                  "PORTA_LEITOR_PH",
                                  "TIPO_LEITOR_PH",
                                  "BITS_SEGUNDOS_LEITOR_PH",
                                  "BITS_DADOS_LEITOR_PH",
                                  "BITS_PARADA_LEITOR_PH",
                                  "PARIDADE_LEITOR_PH",
                                  "CONTROLE_FLUXO_LEITOR_PH",
                                  "UTILIZA_LEITOR_PH",
                                  "STRING_INICIO_LEITOR_PH",
                                  "STRING_FIM_LEITOR_PH",
                                  "TAMANHO_MEDICAO_PH",
                                  "POSICAO_INICIO_MEDICAO_PH",
                                  "NUMERO_DECIMAIS_MEDICAO_PH",
                                  "TAMANHO_STRING_LEITOR_PH",
                                  "USA_SPOOL_IMPRESSAO_ETIQUETA",
                                  "TERMINAL_SEM_PORTA_SERIAL",
                                  "UTILIZA_RFID",
                                  "EQUIP_CLAS_UTILIZA",
                                  "EQUIP_CLAS_CONFIRMACAO_AUTO",
                                  "EQUIP_CLAS_CARC_INI_STR",
                                  "EQUIP_CLAS_CARC_FIM_STR",
                                  "EQUIP_CLAS_PORTA",
                                  "EQUIP_CLAS_BITS_SEGUNDOS",
                                  "EQUIP_CLAS_BITS_DADOS",
                                  "EQUIP_CLAS_BITS_PARADA",
                                  "EQUIP_CLAS_PARIDADE",
                                  "EQUIP_CLAS_CONTROLE_FLUXO",
                                  "EQUIP_CLAS_INICIO_TOUCINHO",
                                  "EQUIP_CLAS_TAMANHO_TOUCINHO",
                                  "EQUIP_CLAS_INICIO_LOMBO",
                                  "EQUIP_CLAS_TAMANHO_LOMBO",
                                  "EQUIP_CLAS_INICIO_PCM",
                                  "EQUIP_CLAS_TAMANHO_PCM",
                                  "TROCAR_PROD_BALANCA_ZERADA",
                                  "PORTA_IMPRESSORA_1",
                                  "PORTA_IMPRESSORA_2",
                                  "TERMINAL_DIF",
                                  "ID_PARAMETRO_BALANCA"};

// Writes the statement in one of two forms that differ in how the scale item is chosen. Both bind
// the same three parameters, so the caller sets them the same way whichever form it asked for.
// Every column keeps its plain name as alias, because the row is read back by column name.
void montarSql(db::SqlText& sql, bool porItem) {
    sql.add(QStringLiteral("SELECT /*ROTINASBALANCA*/"));
    // arg replaces each %1, so PORTA becomes "COALESCE(PBI.PORTA, P.PORTA) PORTA,". Null is what
    // falls through: an item SLEEP of 0 wins over a workstation SLEEP of 200, while a null one
    // yields 200.
    for (const char* c : kItemPrimeiro)
        sql.add(QStringLiteral("       COALESCE(PBI.%1, P.%1) %1,").arg(QLatin1String(c)));
    sql.add(
        QStringLiteral("       COALESCE(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,"));
    // G stands in when no scale model is joined or the model has no routine, so the routine type
    // is not null in the result.
    sql.add(QStringLiteral("       COALESCE(B.ROTINA, 'G') ROTINA,"));
    // Here the fallback is the model row, not the workstation: without an item there is no model
    // either, and these columns come back null.
    for (const char* c : kItemModelo)
        sql.add(QStringLiteral("       COALESCE(PBI.%1, B.%1) %1,").arg(QLatin1String(c)));
    // The item columns from here to ID_PARAMETRO_BALANCA_ITEM have no fallback. For a workstation
    // without items they are null.
    sql.add(QStringLiteral("       PBI.COMANDO_LEITURA_BALANCA,"));
    sql.add(QStringLiteral("       PBI.PROTOCOLO_CAPTURA_PESO,"));
    sql.add(QStringLiteral("       PBI.COMUNICACAO,"));
    sql.add(QStringLiteral("       PBI.id_parametro_balanca_item,"));
    sql.add(QStringLiteral("       PBI.detectar_porta_serial,"));
    sql.add(QStringLiteral("       PBI.IP,"));
    sql.add(QStringLiteral("       PBI.IP_PORTA,"));
    sql.add(QStringLiteral("       PBI.ID_PARAMETRO_BALANCA_ITEM,"));
    // A missing size becomes 0. In TBalanca a buffer size of 0 switches off the fixed-length
    // check, and the TCP framing then uses its default of 25 characters.
    sql.add(QStringLiteral("       COALESCE(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,"));
    const int n = int(std::size(kSoEstacao));
    // The last column must go without a comma, since FROM follows it. This loop therefore has to
    // stay the final part of the select list.
    for (int i = 0; i < n; ++i)
        sql.add(QStringLiteral("       P.%1%2")
                    .arg(QLatin1String(kSoEstacao[i]), i + 1 < n ? "," : ""));
    sql.add(QStringLiteral("  FROM KORVA_PCP.PARAMETRO_BALANCA P"));
    // Left joins keep the workstation row when it has no item, or when the item names no model.
    // The COALESCE columns above depend on this to reach the workstation's values.
    sql.add(QStringLiteral("  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI ON "
                           "P.ID_PARAMETRO_BALANCA = PBI.ID_PARAMETRO_BALANCA"));
    sql.add(QStringLiteral("  LEFT JOIN KORVA_PCP.BALANCA B ON PBI.ID_BALANCA = B.ID_BALANCA"));
    sql.add(QStringLiteral(" WHERE P.ESTACAO = :NOME_ESTACAO"));
    sql.add(QStringLiteral("   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    if (porItem) {
        // This condition sits in WHERE, so it undoes the left join for this form: if the
        // workstation does not have the requested item, no row comes back, not even the
        // workstation's own values.
        sql.add(QStringLiteral("   AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA"));
    } else {
        // A null PADRAO counts as 1. That admits items where it was not filled in and also the row
        // of a workstation without items, whose PBI columns are all null.
        sql.add(QStringLiteral("   AND COALESCE(PBI.PADRAO,1) = 1"));
        // Always true: the parameter exists in both forms of the statement.
        sql.add(QStringLiteral("   AND :ITEM_BALANCA = :ITEM_BALANCA"));
    }
}

// Reads columns of the query's current row by name and converts them to the types of the parameter
// record. It keeps a reference and copies nothing up front, so the query must stay open and
// outlive it.
class Linha {
public:
    explicit Linha(const db::Query& q) : m_q(q) {}
    QString texto(const QString& c) const { return m_q.field(c).asString(); }
    QString maiusculo(const QString& c) const { return texto(c).toUpper(); }
    // Keeps one character of a longer text; an empty text stays empty.
    QString primeiro(const QString& c) const { return texto(c).left(1); }
    qint32 inteiro(const QString& c) const { return qint32(m_q.field(c).asInteger()); }
    qint16 curto(const QString& c) const { return qint16(inteiro(c)); }
    double real(const QString& c) const { return m_q.field(c).asFloat(); }
    // True for exactly 1. Any other number, 2 or -1 included, reads as false.
    bool um(const QString& c) const { return inteiro(c) == 1; }
    TParidadePeriferico paridade(const QString& c) const { return paridadeDeTexto(texto(c)); }
    TControleFluxo fluxo(const QString& c) const { return controleFluxoDeTexto(texto(c)); }

    // One device's serial settings: its columns are the scale's names with
    // the device's prefix and suffix ("PORTA_LEITOR_2", "EQUIP_CLAS_PARIDADE").
    ConfiguracaoSerial serial(const QString& prefixo, const QString& sufixo,
                              bool paradaInteira = false) const {
        // Builds the column name from three parts: an empty prefix, BITS_DADOS and _LEITOR_PH give
        // BITS_DADOS_LEITOR_PH. All six names built this way must be in the select list, so a new
        // device needs its six columns there first.
        const auto coluna = [&](const char* nome) { return prefixo + QLatin1String(nome) + sufixo; };
        ConfiguracaoSerial s;
        s.porta = maiusculo(coluna("PORTA"));
        s.bitsSegundos = inteiro(coluna("BITS_SEGUNDOS"));
        s.bitsDados = inteiro(coluna("BITS_DADOS"));
        // Stop bits are read as a real number so that a value such as 1.5 comes through the column
        // read; with paradaInteira the column is read as an integer and cannot carry a fraction.
        s.bitsParada = paradaInteira ? inteiro(coluna("BITS_PARADA")) : real(coluna("BITS_PARADA"));
        s.paridade = paridade(coluna("PARIDADE"));
        s.controleFluxo = fluxo(coluna("CONTROLE_FLUXO"));
        return s;
    }

private:
    const db::Query& m_q;
};

// Fills the scale's part of the record. The choice between item, workstation and model has already
// been made by the statement, so nothing here tells which row a value came from.
void lerBalanca(const Linha& l, TParametrizacaoPeriferico& p) {
    p.ArmazenaBuffer = l.um("ARMAZENA_BUFFER");
    p.Balanca = l.maiusculo("NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = l.maiusculo("ROTINA");
    // With prefix and suffix both empty the names are the plain ones, such as PORTA and PARIDADE,
    // which are the item-first columns.
    p.SerialBalanca = l.serial(QString(), QString());
    p.TempoEspera = l.inteiro("SLEEP");
    p.CaracterEstab = l.primeiro("CARACTER_ESTAB");
    p.CaracterOsc = l.primeiro("CARACTER_ZERADA");
    p.MascaraStringPeso = l.texto("MASCARA_STRING_PESO");
    // These two settings differ by one letter in name but also in source: the BALANCA one may be
    // overridden by the item, the BALANCAO one comes from the workstation alone.
    p.UtilizaEstabilizacaoBalanca = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCA");
    p.UtilizaEstabilizacaoBalancao = l.inteiro("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = l.inteiro("TAMANHO_BUFFER");
    p.TamanhoString = l.inteiro("TAMANHO_STRING");
    p.NumeroDecimais = l.inteiro("NUMERO_DECIMAIS");
    // The scale's start and end are read as numbers, unlike the readers' STRING_INICIO and
    // STRING_FIM columns, which are read as text.
    p.CaracterInicio = l.inteiro("INICIO_STRING");
    p.CaracterFim = l.inteiro("FIM_STRING");
    p.PosicoesInicioPeso = l.inteiro("POSICOES_PESO");
    p.PosicoesInicioEstab = l.inteiro("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = l.inteiro("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = l.inteiro("VARIACAO_VERIFICACAO_PESO");
    p.IntervaloPeso = l.inteiro("INTERVALO_PESO");
    // These three come from the item or its model, never from the workstation. In TBalanca, a
    // FormaEnvioPeso of 1 turns on the weighing sequence, whose start position then also
    // determines where the weight field begins.
    p.FormaEnvioPeso = l.inteiro("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = l.inteiro("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = l.inteiro("TAMANHO_SEQ_PESAGEM");
}

// Fills the settings of the three readers, told apart by column suffix: _LEITOR, _LEITOR_2 and
// _LEITOR_PH. All these columns belong to the workstation, so the chosen scale item makes no
// difference here.
void lerLeitores(const Linha& l, TParametrizacaoPeriferico& p) {
    p.SerialLeitor = l.serial(QString(), QStringLiteral("_LEITOR"));
    p.TipoLeitor = l.texto("TIPO_LEITOR");
    p.StringInicioLeitor = l.texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = l.texto("STRING_FIM_LEITOR");
    p.EnviarFeedBackLeitorSerial = l.inteiro("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // The flag is just stored: the second reader's settings are filled whatever it says, so code
    // using them has to look at the flag itself. The same goes for TerminalPossuiLeitorPH further
    // down.
    p.AtivaLeitor2 = l.inteiro("ATIVA_LEITOR_2");
    p.SerialLeitor2 = l.serial(QString(), QStringLiteral("_LEITOR_2"));
    p.TipoLeitor2 = l.texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = l.texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = l.texto("STRING_FIM_LEITOR_2");
    // This column shortens ENVIAR to ENV, so its name cannot be formed by adding _2 to the first
    // reader's column.
    p.EnviarFeedBackLeitorSerial2 = l.inteiro("ENV_FEEDBACK_LEITOR_SERIAL_2");

    p.SerialLeitorPH = l.serial(QString(), QStringLiteral("_LEITOR_PH"));
    p.TipoLeitorPH = l.texto("TIPO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = l.inteiro("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = l.texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = l.texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = l.inteiro("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = l.inteiro("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = l.inteiro("NUMERO_DECIMAIS_MEDICAO_PH");
}

// Fills the rest of the record from two sources: the workstation's own columns and the item
// columns that have no fallback, such as COMUNICACAO, IP and DETECTAR_PORTA_SERIAL.
void lerEstacao(const Linha& l, TParametrizacaoPeriferico& p) {
    p.UsaSpoolImpressaoEtiqueta = l.um("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = l.inteiro("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = l.inteiro("UTILIZA_RFID");

    p.EquipClasConfirmacaoAuto = l.um("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = l.texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = l.texto("EQUIP_CLAS_CARC_FIM_STR");
    // This device's names carry a prefix and no suffix, as in EQUIP_CLAS_PORTA. The last argument
    // makes it the one device whose stop bits are read as an integer.
    p.SerialEquipClas = l.serial(QStringLiteral("EQUIP_CLAS_"), QString(), true);
    p.PosicaoInicialToucinho = l.curto("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = l.curto("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = l.curto("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = l.curto("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = l.curto("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = l.curto("EQUIP_CLAS_TAMANHO_PCM");

    p.ComandoLeituraPrix = l.curto("COMANDO_LEITURA_BALANCA");
    // One column feeds both this field and protocoloCapturaPeso below, so the two hold the same
    // value after loading. A change to how the column is read has to be made in both places.
    p.protocoloBalancaPrix = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = l.curto("TROCAR_PROD_BALANCA_ZERADA");
    p.protocoloCapturaPeso = l.curto("PROTOCOLO_CAPTURA_PESO");
    p.portaImpressora1 = l.texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = l.texto("PORTA_IMPRESSORA_2");
    p.balancaComunicacao = l.texto("COMUNICACAO");
    p.balancaIP = l.texto("IP");
    p.balancaIpPorta = l.curto("IP_PORTA");
    p.terminalDIF = l.curto("TERMINAL_DIF");
    p.detectar_porta_serial = l.curto("DETECTAR_PORTA_SERIAL");
    // Read as double, which holds whole numbers exactly up to 2 to the power 53, far beyond the
    // 32-bit range of inteiro.
    p.id_parametro_balanca_item = l.real("ID_PARAMETRO_BALANCA_ITEM");
    p.id_parametro_balanca = l.real("ID_PARAMETRO_BALANCA");
}

} // namespace

// Loads the settings of one workstation of a company together with one scale item. An ItemBalanca
// of 0 asks for the default item, any other value for the item with that id. Nothing is caught
// here, so an exception from the query reaches the caller and no partly filled record is returned.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa,
                                                           const QString& NomeEstacao,
                                                           qint32 ItemBalanca) {
    TParametrizacaoPeriferico p;
    db::Query q(QString::fromLatin1(db::kDataBase));
    montarSql(q.sql(), ItemBalanca != 0);
    q.setText(QStringLiteral("NOME_ESTACAO"), NomeEstacao);
    q.setInteger(QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa);
    // Bound in both forms, because the default form also names this parameter; there it carries 0
    // and has no effect on the rows.
    q.setInteger(QStringLiteral("ITEM_BALANCA"), ItemBalanca);
    q.open();
    // No matching row is not treated as an error: the record goes back as constructed, without
    // Parametrizado having been set here, and callers can tell the cases apart by that flag.
    if (q.isEmpty())
        return p;
    // Declared after the query it refers to, so it is destroyed first.
    const Linha linha(q);
    lerBalanca(linha, p);
    lerLeitores(linha, p);
    lerEstacao(linha, p);
    // Set last, once all three parts have been read.
    p.Parametrizado = true;
    return p;
}

} // namespace korva::devices
