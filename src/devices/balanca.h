#pragma once
// TBalanca turns the text lines a generic scale sends into a weight and a
// stability flag. It keeps, between texts, what it needs to judge a reading
// (previous weight, repetitions, the weighing sequence number) and the receive
// buffer of scales that send over TCP. It never touches a device, never
// raises and never shows anything: a text it cannot use leaves the previous
// reading in place. One object per reading thread, used by that thread only.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

namespace korva::devices {

class TBalanca {
public:
    TBalanca();

    // Settings, copied from the station's parameter record when a reading
    // thread configures its scale.
    qint16 PosicaoCaracterEstabilizacao() const { return m_cfg.FPosicaoCaracterEstabilizacao; }
    void setPosicaoCaracterEstabilizacao(qint16 v) { m_cfg.FPosicaoCaracterEstabilizacao = v; }
    const QString& CaracterPesoEstavel() const { return m_cfg.FCaracterPesoEstavel; }
    void setCaracterPesoEstavel(const QString& v) { m_cfg.FCaracterPesoEstavel = v; }
    qint16 PosicaoInicioPeso() const { return m_cfg.FPosicaoInicioPeso; }
    void setPosicaoInicioPeso(qint16 v) { m_cfg.FPosicaoInicioPeso = v; }
    qint16 TamanhoPeso() const { return m_cfg.FTamanhoPeso; }
    void setTamanhoPeso(qint16 v) { m_cfg.FTamanhoPeso = v; }
    qint16 CasasDecimaisPeso() const { return m_cfg.FCasasDecimaisPeso; }
    void setCasasDecimaisPeso(qint16 v) { m_cfg.FCasasDecimaisPeso = v; }
    qint16 UtilizaEstabilizacaoBalanca() const { return m_cfg.FUtilizaEstabilizacaoBalanca; }
    void setUtilizaEstabilizacaoBalanca(qint16 v) { m_cfg.FUtilizaEstabilizacaoBalanca = v; }
    qint16 QuantidadeVerificacoesPeso() const { return m_cfg.FQuantidadeVerificacoesPeso; }
    void setQuantidadeVerificacoesPeso(qint16 v) { m_cfg.FQuantidadeVerificacoesPeso = v; }
    bool UtilizaProtocoloPrt1() const { return m_cfg.FUtilizaProtocoloPrt1; }
    void setUtilizaProtocoloPrt1(bool v) { m_cfg.FUtilizaProtocoloPrt1 = v; }
    qint16 ProtocoloCapturaPeso() const { return m_cfg.FProtocoloCapturaPeso; }
    void setProtocoloCapturaPeso(qint16 v) { m_cfg.FProtocoloCapturaPeso = v; }
    qint32 CaracterInicioString() const { return m_cfg.FCaracterInicioString; }
    void setCaracterInicioString(qint32 v) { m_cfg.FCaracterInicioString = v; }
    qint16 TamanhoBuffer() const { return m_cfg.FTamanhoBuffer; }
    void setTamanhoBuffer(qint16 v) { m_cfg.FTamanhoBuffer = v; }
    qint16 FormaEnvioPeso() const { return m_cfg.FFormaEnvioPeso; }
    void setFormaEnvioPeso(qint16 v) { m_cfg.FFormaEnvioPeso = v; }
    qint16 PosicaoInicioIndicadorPesagem() const { return m_cfg.FPosicaoInicioIndicadorPesagem; }
    void setPosicaoInicioIndicadorPesagem(qint16 v) { m_cfg.FPosicaoInicioIndicadorPesagem = v; }
    qint16 TamanhoIndicadorPesagem() const { return m_cfg.FTamanhoIndicadorPesagem; }
    void setTamanhoIndicadorPesagem(qint16 v) { m_cfg.FTamanhoIndicadorPesagem = v; }

    // The current reading.
    double Peso() const { return m_leitura.FPeso; }
    bool PesoEstavel() const { return m_leitura.FPesoEstavel; }
    bool StringProcessada() const { return m_leitura.FStringProcessada; }
    void setStringProcessada(bool v) { m_leitura.FStringProcessada = v; }

    // Moment of the last TCP reading; kept for the caller, not read here.
    const QDateTime& UltimaLeituraBalanca() const { return m_tcp.FUltimaLeituraBalanca; }
    void setUltimaLeituraBalanca(const QDateTime& v) { m_tcp.FUltimaLeituraBalanca = v; }
    // What the TCP framing holds back for the next frame.
    const QString& StringSerial() const { return m_tcp.FStringSerial; }

    // One received reading (the variant holds its text): updates Peso,
    // PesoEstavel and StringProcessada.
    void processarString(const QVariant& stringBalanca);

    // Appends data received from a TCP scale and returns the next complete
    // frame (the characters after the start character), or an empty text.
    QString geraStringLeitura(const QString& str);

private:
    // balanca_extracao_peso.cpp: the positional protocol's fields.
    double ExtrairPeso(const QString& s) const;
    QString ExtrairCaracterEstabilidade(const QString& s) const;
    double FatorDecimal() const;
    double ExtrairSequenciaPesagem(const QString& s);

    // balanca_processar_string.cpp
    struct LeituraAnterior {
        double peso;
        bool estavel;
    };
    void restaurar(const LeituraAnterior& antes);
    bool iniciaNovaPesagem(const QString& s);
    void lerPosicional(const QString& s);
    void decidirEstabilidade(const QString& s);

    // balanca_protocolo2.cpp: the bracketed protocol ([U 12.345]).
    bool textoProtocolo2Aceito(const QString& s) const;
    std::optional<double> ExtrairPesoProtocolo2(const QString& s);
    void confirmarProtocolo2();

    void contarRepeticao(double valor);

    // How the scale writes its text.
    struct Configuracao {
        qint16 FPosicaoCaracterEstabilizacao = 0;
        QString FCaracterPesoEstavel;
        qint16 FPosicaoInicioPeso = 0;
        qint16 FTamanhoPeso = 0;
        qint16 FCasasDecimaisPeso = 0;
        qint16 FUtilizaEstabilizacaoBalanca = 0;
        qint16 FQuantidadeVerificacoesPeso = 0;
        bool FUtilizaProtocoloPrt1 = false;
        qint16 FProtocoloCapturaPeso = 0;
        qint32 FCaracterInicioString = 0;
        qint16 FTamanhoBuffer = 0;
        qint16 FFormaEnvioPeso = 0;
        qint16 FPosicaoInicioIndicadorPesagem = 0;
        qint16 FTamanhoIndicadorPesagem = 0;
    };

    // The reading and what is carried from one text to the next.
    struct Leitura {
        double FPeso = 0;
        bool FPesoEstavel = false;
        bool FStringProcessada = false;
        double FPesoAnterior = 0;
        bool FPesoEstavelAnterior = false;
        qint32 QuantidadeVezesPesoVerificado = 0;
        double FPesoAnteriorChecagem = 0;
        qint32 QuantidadeChecagemPeso = 0;
        double vSeqPesagemAnterior = 0;
    };

    // Framing of the TCP byte stream.
    struct QuadroTcp {
        QString FStringSerial;
        QDateTime FUltimaLeituraBalanca;
    };

    Configuracao m_cfg;
    Leitura m_leitura;
    QuadroTcp m_tcp;
};

} // namespace korva::devices
