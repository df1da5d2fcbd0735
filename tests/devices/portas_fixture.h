#pragma once
// Serial-port tests: a folder of plant port names (the port map points at it)
// where simulators create their ports, and a private temporary folder for
// PORT.INI.
#include "captura_avisos.h"
#include "devices/mapa_portas.h"
#include "simulador.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korva::test {

class AmbientePortas {
public:
    AmbientePortas() {
        EXPECT_TRUE(m_portas.isValid() && m_tmp.isValid());
        m_pastaAnterior = devices::MapaPortas::global().pasta();
        devices::MapaPortas::global().definirPasta(m_portas.path());
        m_tmpAnterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    }
    ~AmbientePortas() {
        devices::MapaPortas::global().definirPasta(m_pastaAnterior);
        qputenv("TMPDIR", m_tmpAnterior);
    }
    AmbientePortas(const AmbientePortas&) = delete;
    AmbientePortas& operator=(const AmbientePortas&) = delete;

    QString porta(const QString& nome) const { return m_portas.filePath(nome); }
    QString tmp(const QString& nome) const { return m_tmp.filePath(nome); }
    QString portIni() const { return m_tmp.filePath("VETRINOX/PORT.INI"); }

    // A scale sending "S001250" (stable 1.250 kg) every 20 ms on `nome`.
    std::unique_ptr<Simulador> balanca(const QString& nome, QStringList extra = {}) const {
        return std::make_unique<Simulador>(
            KORVA_SIM_SERIAL_SCALE, QStringList{"--port", porta(nome), "--interval", "20"} + extra);
    }
    // A barcode reader on `nome`; silent unless given codes.
    std::unique_ptr<Simulador> leitor(const QString& nome, QStringList extra = {}) const {
        return std::make_unique<Simulador>(KORVA_SIM_BARCODE_READER,
                                           QStringList{"--port", porta(nome)} + extra);
    }

private:
    QTemporaryDir m_portas;
    QTemporaryDir m_tmp;
    QString m_pastaAnterior;
    QByteArray m_tmpAnterior;
};

class PortasFixture : public ::testing::Test {
protected:
    QString porta(const QString& nome) const { return m_ambiente.porta(nome); }
    QString portIni() const { return m_ambiente.portIni(); }
    QString tmp(const QString& nome) const { return m_ambiente.tmp(nome); }
    std::unique_ptr<Simulador> balanca(const QString& nome, QStringList extra = {}) const {
        return m_ambiente.balanca(nome, std::move(extra));
    }
    std::unique_ptr<Simulador> leitor(const QString& nome, QStringList extra = {}) const {
        return m_ambiente.leitor(nome, std::move(extra));
    }

    AmbientePortas m_ambiente;
    CapturaAvisos m_avisos;
};

} // namespace korva::test
