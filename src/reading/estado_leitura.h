#pragma once
// The reading thread's fields, grouped by concern. The names are the ones the
// rest of the module knows them by.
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

// Order, process and record context of the current box.
struct ContextoProducao {
    QVariant utiliza_rendimento;
    QVariant data_producao; // date-time or null
    QVariant data_impressa;
    QVariant data_Validade;
    QVariant data_abate;
    QString Operacao;
    QString v_origem;
    QString Origem;
    QString numero_op;
    double idioma = 0;
    double idioma_padrao = 0;
    double codigo_almoxarifado = 0;
    double Peso_Gravar = 0; // kg
    double vIdLoteEntrada = 0;
    double vPesoPadraoReal = 0;
    double vIdProcesso = 0;
    bool producao = false;
    bool reprocessa = false;
    bool reimpressao = false;
    bool layout_padrao = true;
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
