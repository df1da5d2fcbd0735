// The barcode reader and the scale of a line without conveyor automation,
// prepared on the user-interface thread while the reading thread is being
// constructed, and released when the thread ends.
#include "db/query.h"
#include "devices/avisos.h"
#include "devices/balanca.h"
#include "devices/client_socket.h"
#include "devices/packet_framer.h"
#include "devices/mapa_portas.h"
#include "devices/rotinas.h"
#include "devices/textos_avisos.h"
#include "devices/vigia_porta_serial.h"
#include "module/utilitarios.h"
#include "reading/console_leitura.h"
#include "reading/consultas_balanca.h"
#include "reading/thread_leitura.h"

#include <QMetaObject>
#include <QSerialPort>

using namespace korva::devices;

// Creates the components first, then looks up the station's scale, loads its parameters and
// configures the devices. A refusal on the way throws from recusarPerifericos, so the steps below
// it rely on what was checked above. It has to run on the thread of m_contexto, the parent given
// to the ports.
void TThreadLeitura::VerificarPerifericosSerial() {
    ComPortLeitor = new QSerialPort(m_contexto);
    DataPacketLeitor = new PacketFramer(m_contexto);
    m_console.ligarLeitorSerial(DataPacketLeitor.data());

    const double empresa = m_ciclo.linhaSelecionada.real(QStringLiteral("codigo_empresa"));
    korva::db::Query Q_Balanca;
    for (const QString& l : ConsultasBalanca::Q_Balanca())
        Q_Balanca.sql().add(l);
    Q_Balanca.setText(QStringLiteral("NOME_ESTACAO"), NomeEstacao());
    Q_Balanca.setFloat(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_Balanca.open();
    // recusarPerifericos does not return, so the two fields below are read only when there is a
    // row.
    if (Q_Balanca.eof())
        recusarPerifericos(
            tr("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
    // The position of the scale in FListaDeBalanca, counted from 0; SetarConfiguracaoBalanca
    // passes it to ObterBalanca.
    m_indiceBalanca = int(Q_Balanca.field(QStringLiteral("INDICE")).asInteger());
    m_itemBalanca = Q_Balanca.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asFloat();

    ComPortBalanca = new QSerialPort(m_contexto);
    DataPacketBalanca = new PacketFramer(m_contexto);
    m_console.ligarBalancaSerial(DataPacketBalanca.data());
    ssClientBalanca = new ClientSocket(m_contexto);
    m_console.ligarClienteBalanca(ssClientBalanca.data());
    objBalanca = std::make_unique<TBalanca>();

    m_ciclo.linha.parametrizado = true;
    parametroPeriferico = CarregarParametrizacaoPeriferico(qint32(empresa), NomeEstacao(),
                                                           qint32(m_itemBalanca.toDouble()));
    if (parametroPeriferico.TerminalSemPortaSerial != 0)
        recusarPerifericos(
            tr("ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique."));

    // Has to come before SetarConfiguracaoBalanca, which takes its serial port from this list and
    // refuses the station when the place is empty.
    CriaListaBalanca();
    SetarConfiguracaoLeitor();
    if (parametroPeriferico.TipoRotinaBalanca == QLatin1String("G"))
        SetarConfiguracaoBalancaGenerica();
    m_ciclo.linha.pesagemAtiva = false;
    SetarConfiguracaoBalanca();
    // Last, because SetarConfiguracaoBalanca may replace ComPortBalanca with the list's entry: a
    // watcher made earlier would hold the port that is thrown away.
    vigiarPortasSerial();
}

void TThreadLeitura::vigiarPortasSerial() {
    // A copy, since the functions built below are kept by the watchers and run long after this
    // call, when parametroPeriferico may have changed.
    const TParametrizacaoPeriferico p = parametroPeriferico;
    // The name the port was opened under (the scale's may be the one its
    // detection found), else the station's.
    const auto nomeDe = [](const QSerialPort* porta, const QString& doParametro) {
        const QString nome = porta ? nomePorta(*porta) : QString();
        return nome.isEmpty() ? doParametro : nome;
    };
    const QString nomeLeitor = nomeDe(ComPortLeitor, p.SerialLeitor.porta);
    vigiarPorta(ComPortLeitor, DataPacketLeitor, QStringLiteral("leitor"), nomeLeitor,
                tr("Leitor desconectado (%1) - aguardando a porta voltar...").arg(nomeLeitor),
                [p, nomeLeitor](QSerialPort* porta, PacketFramer* framer) {
                    TParametrizacaoPeriferico q = p;
                    q.SerialLeitor.porta = nomeLeitor;
                    return ConfigurarPortaLeitor(porta, framer, q);
                });
    // Only a serial scale gets a watcher. The reader's is already set up by now, so leaving here
    // does not affect it.
    if (p.balancaComunicacao != QLatin1String("S") || !ComPortBalanca)
        return;
    const QString nomeBalanca = nomeDe(ComPortBalanca, p.SerialBalanca.porta);
    vigiarPorta(ComPortBalanca, DataPacketBalanca, QStringLiteral("balanca"), nomeBalanca,
                tr("Balança desconectada (%1) - aguardando a porta voltar...").arg(nomeBalanca),
                [p, nomeBalanca](QSerialPort* porta, PacketFramer*) {
                    TParametrizacaoPeriferico q = p;
                    // Reopening goes to the name fixed when the watch began. If the station says
                    // COM3 but the scale was opened on COM5, COM5 is the one configured again.
                    q.SerialBalanca.porta = nomeBalanca;
                    return ConfigurarPortaBalanca(porta, q);
                });
}

void TThreadLeitura::vigiarPorta(QSerialPort* porta, PacketFramer* framer, const QString& chave,
                                 const QString& nome, const QString& textoEspera,
                                 ConfigurarPortaSerial configurar) {
    // Without a name there is nothing to wait for, so no watcher is made.
    if (!porta || nome.trimmed().isEmpty())
        return;
    // The opening function can run after the components were deleted. A guarded pointer then reads
    // as null and the configuring step gives false instead of touching a dead port.
    const QPointer<QSerialPort> p(porta);
    const QPointer<PacketFramer> f(framer);
    const auto abrir = [p, f, nome, configurar] {
        const bool aberta =
            reabrirPortaSerial(p, nome, [&] { return p && configurar(p.data(), f.data()); });
        // A packet cut by the outage is not joined to the next one.
        if (aberta && f)
            f->resetBuffer();
        return aberta;
    };
    auto* vigia = new VigiaPortaSerial(porta, nome, abrir, m_contexto);
    // Kept so that fecharPerifericosSerial and liberarPerifericosSerial can stop the watcher
    // before they close its port.
    m_vigiasPortas << vigia;
    // The handlers run on the user-interface thread, where this object lives.
    connect(vigia, &VigiaPortaSerial::perdida, this,
            [this, chave, nome, textoEspera](const QString& motivo) {
                Monitoragem(QStringLiteral("Porta %1 (%2) perdida: %3").arg(nome, chave, motivo));
                m_console.advertenciaSemEsperar(textoPortaIndisponivel(nome));
                enlacePerdido(chave, textoEspera);
            });
    // Uses the same key as the loss above, "leitor" or "balanca", so the return of one device does
    // not end the wait for the other.
    connect(vigia, &VigiaPortaSerial::recuperada, this, [this, chave, nome] {
        Monitoragem(QStringLiteral("Porta %1 (%2) aberta novamente").arg(nome, chave));
        enlaceRecuperado(chave);
    });
    // Absent at the start: its configuration routine told the operator.
    if (!porta->isOpen()) {
        Monitoragem(QStringLiteral("Porta %1 (%2) indisponível: aguardando").arg(nome, chave));
        enlacePerdido(chave, textoEspera);
    }
    // Started only after both signals are connected, so that a loss or return reported right away
    // is not missed.
    vigia->iniciar();
}

// Tells the operator, closes and deletes what exists so far, then throws. It can be called at any
// stage of the preparation: components not created yet are null, and deleting null does nothing.
void TThreadLeitura::recusarPerifericos(const QString& texto) {
    mostrarAtencao(texto);
    // Nothing of this thread will run: what it created goes now.
    fecharPerifericosSerial();
    for (QObject* o : {static_cast<QObject*>(ComPortLeitor.data()),
                       static_cast<QObject*>(DataPacketLeitor.data()),
                       static_cast<QObject*>(ComPortBalanca.data()),
                       static_cast<QObject*>(DataPacketBalanca.data()),
                       static_cast<QObject*>(ssClientBalanca.data())})
        delete o;
    // The list holds guarded pointers, so an entry already deleted above through ComPortBalanca
    // reads as null here and is not deleted twice.
    for (const QPointer<QObject>& o : FListaDeBalanca)
        delete o.data();
    throw EConstrucaoRecusada(texto);
}

// Builds one component per scale of the station, in the order of the query, because
// m_indiceBalanca picks from the list by position. The flag lets it run once: a second run would
// append the same scales again.
void TThreadLeitura::CriaListaBalanca() {
    if (m_listaBalancaCriada)
        return;
    m_listaBalancaCriada = true;
    const qint32 empresa = qint32(m_ciclo.linhaSelecionada.real(QStringLiteral("codigo_empresa")));
    korva::db::Query Q_ListaBalanca;
    for (const QString& l : ConsultasBalanca::Q_ListaBalanca())
        Q_ListaBalanca.sql().add(l);
    Q_ListaBalanca.setInteger(QStringLiteral("CODIGO_EMPRESA"), empresa);
    Q_ListaBalanca.setText(QStringLiteral("NOME_ESTACAO"), NomeEstacao());
    Q_ListaBalanca.open();
    while (!Q_ListaBalanca.eof()) {
        parametroPeriferico = CarregarParametrizacaoPeriferico(
            empresa, NomeEstacao(),
            qint32(Q_ListaBalanca.field(QStringLiteral("ID_PARAMETRO_BALANCA_ITEM")).asInteger()));
        // Other communication types add no entry, so positions count only serial and network
        // scales. Rows of types S, I, S give places 0, 1 and 2, and place 1 holds a socket.
        if (parametroPeriferico.balancaComunicacao == QLatin1String("S")) {
            FListaDeBalanca << QPointer<QObject>(new QSerialPort(m_contexto));
        } else if (parametroPeriferico.balancaComunicacao == QLatin1String("I")) {
            auto* socket = new ClientSocket(m_contexto);
            m_console.ligarClienteBalanca(socket);
            FListaDeBalanca << QPointer<QObject>(socket);
        }
        Q_ListaBalanca.next();
    }
}

void TThreadLeitura::SetarConfiguracaoLeitor() {
    ConfigurarPortaLeitor(ComPortLeitor.data(), DataPacketLeitor.data(), parametroPeriferico);
}

// Hands the string layout of a type "G" scale to objBalanca, which must exist by then. For other
// types this is not called and objBalanca keeps the values it was created with.
void TThreadLeitura::SetarConfiguracaoBalancaGenerica() {
    const TParametrizacaoPeriferico& p = parametroPeriferico;
    TBalanca& b = *objBalanca;
    b.setPosicaoCaracterEstabilizacao(qint16(p.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(p.CaracterEstab);
    b.setPosicaoInicioPeso(qint16(p.PosicoesInicioPeso));
    b.setTamanhoPeso(qint16(p.TamanhoString));
    b.setCasasDecimaisPeso(qint16(p.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(qint16(p.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(qint16(p.QuantidadeVerificacaoPeso));
    b.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
    b.setTamanhoBuffer(qint16(p.TamanhoBuffer));
    b.setCaracterInicioString(p.CaracterInicio);
}

QSerialPort* TThreadLeitura::ObterBalanca(int indice) const {
    // The index comes from the database, and QList::at must not be called outside the list.
    if (indice < 0 || indice >= FListaDeBalanca.size())
        return nullptr;
    // A network scale at that place is no serial port: treated as no scale.
    return qobject_cast<QSerialPort*>(FListaDeBalanca.at(indice).data());
}

// Each branch closes the other kind of connection before it sets up its own, so a station does not
// keep a serial port and a socket open for the same scale. Any type other than "S" or "I" changes
// nothing.
void TThreadLeitura::SetarConfiguracaoBalanca() {
    TParametrizacaoPeriferico& p = parametroPeriferico;
    if (p.balancaComunicacao == QLatin1String("S")) {
        FecharPorta(ssClientBalanca.data());
        QSerialPort* porta = ObterBalanca(m_indiceBalanca);
        if (!porta)
            recusarPerifericos(
                tr("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
        // The port created for the scale gives way to the list's entry.
        if (ComPortBalanca && ComPortBalanca.data() != porta)
            ComPortBalanca->deleteLater();
        ComPortBalanca = porta;
        DataPacketBalanca->setComPort(porta);
        // A code of 0 means no delimiter and becomes an empty string, not a string holding a null
        // character. A code of 2 becomes the one-character string with code 2. The stop string
        // below follows the same rule.
        DataPacketBalanca->setStartString(p.CaracterInicio != 0 ? QString(QChar(p.CaracterInicio))
                                                                : QString());
        DataPacketBalanca->setStopString(p.CaracterFim != 0 ? QString(QChar(p.CaracterFim))
                                                            : QString());
        DataPacketBalanca->setIncludeStrings(true);
        // The entry may still be open from an earlier call, so it is closed before it is
        // configured again.
        if (porta->isOpen())
            porta->close();
        ConfigurarPortaBalanca(porta, p);
        // p refers to parametroPeriferico itself, so the item is set there too, and it is in place
        // before the detection receives p.
        p.id_parametro_balanca_item = m_itemBalanca;
        DetectarPortaBalanca(p, porta);
    } else if (p.balancaComunicacao == QLatin1String("I")) {
        // A socket that is already connected is left alone, so calling this again does not cut a
        // working scale.
        if (ssClientBalanca->state() == QAbstractSocket::ConnectedState)
            return;
        FecharPorta(ComPortBalanca.data());
        ConfigurarPortaBalanca(ssClientBalanca.data(), p);
        VerificarConexaoSocket(ssClientBalanca.data());
    }
}

// Closes the devices in use but deletes nothing: recusarPerifericos deletes them right after,
// while liberarPerifericosSerial does its own closing and hands them to deleteLater.
void TThreadLeitura::fecharPerifericosSerial() {
    // The ports closed here are not to be opened again.
    for (const QPointer<VigiaPortaSerial>& v : m_vigiasPortas)
        if (v)
            v->parar();
    // FecharPorta skips a missing component.
    if (ComPortLeitor)
        FecharPorta(ComPortLeitor.data());
    if (ComPortBalanca)
        FecharPorta(ComPortBalanca.data());
    if (ssClientBalanca)
        FecharPorta(ssClientBalanca.data());
}

// Only collects pointers here; the closing and deleting are queued to the thread of m_contexto,
// where the components live. The queued function captures the list by value and not this object,
// so it can still run after this object is gone.
void TThreadLeitura::liberarPerifericosSerial() {
    // The watchers first: nothing opens a port again while they go.
    QList<QPointer<QObject>> componentes;
    for (const QPointer<VigiaPortaSerial>& v : m_vigiasPortas)
        componentes << QPointer<QObject>(v.data());
    // The serial scale in use can be in this list and in ComPortBalanca, so it may appear twice.
    // That does no harm, since deleteLater may be called more than once on an object.
    componentes << FListaDeBalanca;
    componentes << QPointer<QObject>(ComPortLeitor.data())
                << QPointer<QObject>(DataPacketLeitor.data())
                << QPointer<QObject>(ComPortBalanca.data())
                << QPointer<QObject>(DataPacketBalanca.data())
                << QPointer<QObject>(ssClientBalanca.data());
    QMetaObject::invokeMethod(
        m_contexto,
        [componentes] {
            // No later run uses them: a restart creates its own.
            for (const QPointer<QObject>& c : componentes) {
                // A component may have been destroyed between the queuing and this run.
                if (!c)
                    continue;
                if (auto* vigia = qobject_cast<VigiaPortaSerial*>(c.data()))
                    vigia->parar();
                // Watchers and packet framers have nothing to close and go straight to
                // deleteLater.
                if (qobject_cast<QSerialPort*>(c.data()) || qobject_cast<QTcpSocket*>(c.data()))
                    FecharPorta(c.data());
                c->deleteLater();
            }
        },
        Qt::QueuedConnection);
}
