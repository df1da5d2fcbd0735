#pragma once
// The workstation's scale, reader and printer settings as one plain value,
// read from the database by CarregarParametrizacaoPeriferico and handed by
// value to the serial-port routines and the scale protocol.
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace korva::devices {

enum TParidadePeriferico : quint8 { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo : quint8 { cfNenhum, cfHardware, cfSoftware };

// One serial port's settings as the station keeps them for one device (the
// scale, each reader, the classification equipment).
struct ConfiguracaoSerial {
    QString porta; // "COM1".., upper case
    qint32 bitsSegundos = 0;
    qint32 bitsDados = 0;
    double bitsParada = 0;
    TParidadePeriferico paridade = ppNenhum;
    TControleFluxo controleFluxo = cfNenhum;
};

struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    QString Balanca;
    QString TipoRotinaBalanca; // "G" = generic string protocol
    ConfiguracaoSerial SerialBalanca;
    qint32 TempoEspera = 0; // ms before each reading
    QString CaracterEstab;
    QString CaracterOsc;
    QString MascaraStringPeso;
    qint32 UtilizaEstabilizacaoBalanca = 1;
    qint32 UtilizaEstabilizacaoBalancao = 1;
    qint32 TamanhoBuffer = 0;
    qint32 TamanhoString = 0;
    qint32 NumeroDecimais = 0;
    qint32 CaracterInicio = 0; // character code, 0 = none
    qint32 CaracterFim = 0;
    qint32 PosicoesInicioPeso = 0;
    qint32 PosicoesInicioEstab = 0;
    qint32 QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    qint32 IntervaloPeso = 0;

    ConfiguracaoSerial SerialLeitor;
    QString TipoLeitor;
    QString StringInicioLeitor;
    QString StringFimLeitor;
    qint32 EnviarFeedBackLeitorSerial = 0;
    qint32 FormaEnvioPeso = 0;
    qint32 PosicaoInicioIndicadorPesagem = 0;
    qint32 TamanhoIndicadorPesagem = 0;

    qint32 AtivaLeitor2 = 0;
    ConfiguracaoSerial SerialLeitor2;
    QString TipoLeitor2;
    QString StringInicioLeitor2;
    QString StringFimLeitor2;
    qint32 EnviarFeedBackLeitorSerial2 = 0;

    ConfiguracaoSerial SerialLeitorPH;
    QString TipoLeitorPH;
    qint32 TerminalPossuiLeitorPH = 0;
    QString StringInicioLeitorPH;
    QString StringFimLeitorPH;
    qint32 TamanhoMedicaoPH = 0;
    qint32 PosicaoInicioMedicaoPH = 0;
    qint32 NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    qint32 TerminalSemPortaSerial = 0;
    qint32 utilizaRFID = 0;

    bool EquipClasConfirmacaoAuto = false;
    QString EquipClasCarcIniStr;
    QString EquipClasCarcFimStr;
    ConfiguracaoSerial SerialEquipClas; // its stop bits read as a whole number
    qint16 PosicaoInicialToucinho = 0;
    qint16 TamanhoToucinho = 0;
    qint16 PosicaoInicialLombo = 0;
    qint16 TamanhoLombo = 0;
    qint16 PosicaoCarneMagra = 0;
    qint16 TamanhoCarneMagra = 0;

    qint16 ComandoLeituraPrix = 0;
    qint16 protocoloBalancaPrix = 0;
    qint16 trocarProdBalancaZerada = 0;
    qint16 protocoloCapturaPeso = 0;
    QString portaImpressora1;
    QString portaImpressora2;
    QString balancaComunicacao; // "S" serial port, "I" TCP socket
    QString balancaIP;
    qint16 balancaIpPorta = 0;
    qint16 terminalDIF = 0;
    qint16 detectar_porta_serial = 0; // 1 = search the scale's serial port
    QVariant id_parametro_balanca_item = 0.0;
    QVariant id_parametro_balanca = 0.0;
};

} // namespace korva::devices

namespace korva::devices {

// Parity and flow-control words as stored ("NENHUM", "PAR", "ÍMPAR", "MARCA";
// "NENHUM", "HARDWARE", "SOFTWARE"), compared after upper-casing. Any other
// parity word is space parity; any other flow word is no flow control. IMPAR
// without the accent is not odd parity.
TParidadePeriferico paridadeDeTexto(const QString& texto);
TControleFluxo controleFluxoDeTexto(const QString& texto);

// Reads the workstation's configuration for one scale item (0 = the
// station's default scale) with a single statement on the connection
// "Data_Base". No configuration row: the record keeps its initial values
// (Parametrizado False). Database errors propagate.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa,
                                                           const QString& NomeEstacao,
                                                           qint32 ItemBalanca);

} // namespace korva::devices
