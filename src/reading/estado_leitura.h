#pragma once
// The reading thread's fields, grouped by concern. The names are the ones the
// rest of the module knows them by.
#include <QDate>
#include <QString>
#include <QVariant>
#include <atomic>

// The box as decoded from the pattern.
struct CaixaDecodificada {
    QString FStringAnterior; // previous pattern (Torfresma, Asuan: a repeat is no new box)
    QString FCodigoProduto;
    QString FSequencialProduto;
    QString FNumeroCaixa; // the pre-label id
    QString FTemperatura;
    QString FTipoLinha;
    QString FPecas;
    QString FPeso; // grams, as text
    QString FPesoUN;
};

// Order, process and record context of the current box. Dates are QDate
// values (data_abate a QDateTime); an invalid QVariant is Null.
struct ContextoProducao {
    QVariant utiliza_rendimento;
    QVariant data_producao; // QDate or null
    QVariant data_impressa; // QDate or null
    QVariant data_Validade; // QDate or null
    QVariant data_abate;    // QDateTime or null
    QDate p_data;           // the production date
    QString Operacao;
    QString v_origem;
    QString Origem;
    QString numero_op;
    QString sexo;
    double idioma = 0;
    double idioma_padrao = 0;
    double codigo_almoxarifado = 0;
    double Peso_Gravar = 0; // kg: gross on entry, then the weight to record
    double vIdLoteEntrada = 0;
    // The box record of a transaction whose commit was cut off by a lost
    // session (the server may have kept it); 0 otherwise.
    double idLoteEntradaEmDuvida = 0;
    double vPesoPadraoReal = 0;
    double pesopadraoMinimo = 0;
    double pesopadraoMaximo = 0;
    double vIdProcesso = 0;
    bool producao = false;
    bool reprocessa = false;
    bool reimpressao = false;
    bool layout_padrao = true;
    double layout_impressao = 0;
    bool validaPesoMinimoMaximo = false;

    // The line's process type of this box: Operacao and v_origem take it;
    // Origem becomes "P" for "D" and the type itself for "E", "M", "I" and
    // "T", and keeps the previous box's for any other type.
    void definirTipoProcesso(const QString& tipo) {
        Operacao = tipo;
        v_origem = tipo;
        if (tipo == QLatin1String("D"))
            Origem = QStringLiteral("P");
        else if (tipo == QLatin1String("E") || tipo == QLatin1String("M") ||
                 tipo == QLatin1String("I") || tipo == QLatin1String("T"))
            Origem = tipo;
    }

    // Order resolution.
    double generica = 0; // 1: the order has no programming date
    double parametro_lote = 0;
    QString operacao_lote;
    QString numero_lote;
    double peso_minimo = 0; // kg
    double peso_maximo = 0; // kg
    double peca_minima = 0;
    double peca_maxima = 0;
    double tipo_movimento = 0;
    bool utilizaControlePC = false;

    // Tare, kg.
    double vUtilizaEmbalagemPlastica = 0;
    double peso_embalagem_externa = 0;
    double tara_embalagem = 0;
    double peso_embalagem_agregado = 0;
    double taraAgregada = 0;
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    double p_tara = 0;

    // Movement species of the box record and of its label.
    QString v_especieMovimento;
    QString v_especieReprocessamento;
    QString v_especieReclassificacao;
};

// The line, its supplier and the outcome of the current box.
struct EstadoLinha {
    QString vERRO;    // empty: no error; else an ERROR_nnnn text
    QString vEsteira; // "Asuan", "Aplipack", "Torfresma" or a serial line
    int vLimite = 0;  // weighing window, ms
    int vImprimiEtiquetaErro = 0;
    int vLinhaProducao = 0; // line of the current box's pre-label (kept across boxes)
    double vEmpresa = 0;
    bool parametrizado = false;
    bool vHabilitado_UE = false;
    std::atomic<bool> pesagemAtiva{false}; // also cleared by the console's stop
};

// OPC tag names and connection of an Asuan line.
struct EstadoOPC {
    QString TagServer;
    QString TagIdent;
    QString TagRead;
    QString TagWrite;
    int QtdeTagLeitura = 31;
    int myconnectionhandle = -1;
    int mynumselecteditems = 0;
};
