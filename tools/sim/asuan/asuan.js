#!/usr/bin/env node
// Asuan conveyor controller simulator: an OPC UA server on loopback exposing
// the line's handshake items, as the controller's PLC does:
//   Objects/Linha<L>/DSR        the module's "ready" item (it writes 1 and 0)
//   Objects/Linha<L>/DTR        "data ready": the controller sets 1, the module 0
//   Objects/Linha<L>/Data[0..31] one character code per item (0 = empty)
// NodeIds: ns=1;s=Linha<L>.DSR, ns=1;s=Linha<L>.DTR, ns=1;s=Linha<L>.Data[i].
//
// It plays boxes through the handshake: waits for DSR = 1, writes the box's
// 32 codes, sets DTR = 1, waits for DTR = 0 from the module, then the next box.
// Every step is printed on stdout; the first line is "ready port=N url=...".
//
// Security: --policies and --modes choose the endpoints it offers (every
// policy but None in every mode but None, plus None/None when both lists
// name None); --users-file gives the user list of UserName logins. Its own
// certificate is made in --cert-dir on the first start unless --certificate
// and --private-key name one. Client certificates are accepted.
"use strict";

const path = require("path");
const fs = require("fs");
const net = require("net");
const { execFileSync } = require("child_process");

function ajuda() {
    return `usage: asuan.js [options]
  --port N              TCP port on 127.0.0.1 (0 = any free port; default 0)
  --line L              line number in the item names (default 4)
  --box TEXT            a box pattern of at most 32 characters (repeatable)
  --from-db CONNINFO    boxes from the day's unused pre-labels of --line-id
  --line-id ID          production line of --from-db (default: --line)
  --count N             boxes taken by --from-db (default 1)
  --boxes-tool PATH     program printing the database's box patterns
                        (default <project>/build/bin/asuan-caixas)
  --interval MS         pause before offering each next box (default 0)
  --signal-type T       Int16 or Boolean for DSR and DTR (default Int16)
  --data-type T         Byte or Int16 for the data items (default Byte)
  --extra-vars N        N more Int32 variables under Objects/Extras (browse tests)
  --type-nodes          one writable variable per data type under Objects/Tipos
  --long-text N         with --type-nodes: Objects/Tipos/Longo, a String of N
                        characters (digits 0-9 over and over)
  --token-lifetime MS   longest secure channel lifetime granted (default 600000)
  --cert-dir DIR        certificate folder (default <project>/var/asuan-sim/pki)
  --policies LIST       security policies offered, comma separated: None,
                        Basic256Sha256, Aes128_Sha256_RsaOaep (default None)
  --modes LIST          security modes offered: None, Sign, SignAndEncrypt
                        (default None)
  --users-file FILE     user list, one "name:password" per line: UserName
                        logins are offered and checked against it
  --no-anonymous        refuse anonymous logins
  --strict-clients      refuse client certificates not in --cert-dir/trusted
                        (default: accept any)
  --certificate FILE    the server's own certificate (PEM) instead of the one
                        made in --cert-dir; needs --private-key
  --private-key FILE    its private key (PEM)
  --application-uri URI the server's application URI (default: the one of
                        its certificate)
  --restart-after N     after box N is taken: stop the server, wait --restart-pause, start again
  --restart-pause MS    (default 1000)
  --stall-after N       after box N is taken: stop answering for --stall-ms
  --stall-ms MS         (default 5000)
  --garbage             no OPC server: answer every connection with random bytes
  --exit-when-done      exit after the last box was taken
`;
}

function lerOpcoes(argv) {
    const o = {
        port: 0, line: "4", boxes: [], fromDb: null, lineId: null, count: 1, boxesTool: null,
        interval: 0, signalType: "Int16", dataType: "Byte", extraVars: 0, typeNodes: false, longText: 0,
        tokenLifetime: 600000, certDir: null, restartAfter: 0, restartPause: 1000,
        stallAfter: 0, stallMs: 5000, garbage: false, exitWhenDone: false,
        policies: ["None"], modes: ["None"], usersFile: null, anonymous: true,
        certificate: null, privateKey: null, applicationUri: null, strictClients: false,
    };
    const lista = (i) => valor(i).split(",").map((x) => x.trim()).filter((x) => x);
    const valor = (i) => {
        if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
        return argv[i + 1];
    };
    const inteiro = (i) => {
        const v = Number(valor(i));
        if (!Number.isInteger(v) || v < 0) throw new Error(`${argv[i]}: not a non-negative integer`);
        return v;
    };
    for (let i = 2; i < argv.length; ++i) {
        const a = argv[i];
        switch (a) {
        case "--help": process.stdout.write(ajuda()); process.exit(0); break;
        case "--port": o.port = inteiro(i++); break;
        case "--line": o.line = valor(i++); break;
        case "--box": o.boxes.push(valor(i++)); break;
        case "--from-db": o.fromDb = valor(i++); break;
        case "--line-id": o.lineId = valor(i++); break;
        case "--count": o.count = inteiro(i++); break;
        case "--boxes-tool": o.boxesTool = valor(i++); break;
        case "--interval": o.interval = inteiro(i++); break;
        case "--signal-type": o.signalType = valor(i++); break;
        case "--data-type": o.dataType = valor(i++); break;
        case "--extra-vars": o.extraVars = inteiro(i++); break;
        case "--type-nodes": o.typeNodes = true; break;
        case "--long-text": o.longText = inteiro(i++); break;
        case "--token-lifetime": o.tokenLifetime = inteiro(i++); break;
        case "--cert-dir": o.certDir = valor(i++); break;
        case "--restart-after": o.restartAfter = inteiro(i++); break;
        case "--restart-pause": o.restartPause = inteiro(i++); break;
        case "--stall-after": o.stallAfter = inteiro(i++); break;
        case "--stall-ms": o.stallMs = inteiro(i++); break;
        case "--garbage": o.garbage = true; break;
        case "--exit-when-done": o.exitWhenDone = true; break;
        case "--policies": o.policies = lista(i++); break;
        case "--modes": o.modes = lista(i++); break;
        case "--users-file": o.usersFile = valor(i++); break;
        case "--no-anonymous": o.anonymous = false; break;
        case "--strict-clients": o.strictClients = true; break;
        case "--certificate": o.certificate = valor(i++); break;
        case "--private-key": o.privateKey = valor(i++); break;
        case "--application-uri": o.applicationUri = valor(i++); break;
        default: throw new Error(`unknown option ${a}`);
        }
    }
    if (!["Int16", "Boolean"].includes(o.signalType)) throw new Error("--signal-type: Int16 or Boolean");
    if (!["Byte", "Int16"].includes(o.dataType)) throw new Error("--data-type: Byte or Int16");
    if (!/^[A-Za-z0-9_]+$/.test(o.line)) throw new Error("--line: letters and digits only");
    for (const b of o.boxes)
        if (b.length > 32) throw new Error(`box longer than 32 characters: ${b}`);
    for (const p of o.policies)
        if (!["None", "Basic256Sha256", "Aes128_Sha256_RsaOaep"].includes(p))
            throw new Error(`--policies: unknown policy ${p}`);
    for (const m of o.modes)
        if (!["None", "Sign", "SignAndEncrypt"].includes(m)) throw new Error(`--modes: unknown mode ${m}`);
    if (!o.policies.length || !o.modes.length) throw new Error("--policies and --modes name at least one");
    if (!!o.certificate !== !!o.privateKey) throw new Error("--certificate and --private-key go together");
    return o;
}

function dizer(texto) {
    process.stdout.write(texto + "\n");
}

// "name:password" per line; blank lines and lines starting with # are skipped.
function lerUsuarios(arquivo) {
    const usuarios = new Map();
    for (const linha of fs.readFileSync(arquivo, "utf8").split("\n")) {
        const l = linha.replace(/\r$/, "");
        if (!l.trim() || l.startsWith("#")) continue;
        const dp = l.indexOf(":");
        if (dp <= 0) throw new Error(`${arquivo}: a line without "name:password"`);
        usuarios.set(l.substring(0, dp), l.substring(dp + 1));
    }
    return usuarios;
}

// Box patterns from the database, through the project's box tool.
function caixasDoBanco(o) {
    const ferramenta = o.boxesTool ||
        path.resolve(__dirname, "..", "..", "..", "build", "bin", "asuan-caixas");
    const saida = execFileSync(ferramenta, ["--from-db", o.fromDb, "--line", o.lineId || o.line,
                                             "--count", String(o.count)],
                               { encoding: "utf8", stdio: ["ignore", "pipe", "inherit"] });
    const caixas = [];
    for (const linha of saida.split("\n")) {
        if (linha.startsWith("pattern ")) caixas.push(linha.substring(8));
        else if (linha.startsWith("box ")) dizer(linha);
    }
    return caixas;
}

// ---- Garbage mode: a peer that speaks no OPC UA at all ----

function servidorLixo(o) {
    const s = net.createServer((sock) => {
        sock.on("data", () => {
            const lixo = Buffer.alloc(64 * 1024);
            for (let i = 0; i < lixo.length; ++i) lixo[i] = (Math.random() * 256) | 0;
            sock.write(lixo);
        });
        sock.on("error", () => {});
    });
    s.listen(o.port, "127.0.0.1", () => {
        const porta = s.address().port;
        dizer(`ready port=${porta} url=opc.tcp://127.0.0.1:${porta}`);
    });
}

// ---- The controller ----

async function main() {
    const o = lerOpcoes(process.argv);
    if (o.garbage) return servidorLixo(o);
    const { OPCUAServer } = require("node-opcua-server");
    const { Variant, DataType } = require("node-opcua-variant");
    const { StatusCodes } = require("node-opcua-status-code");
    const { SecurityPolicy, MessageSecurityMode } = require("node-opcua-secure-channel");
    const { OPCUACertificateManager } = require("node-opcua-certificate-manager");

    const caixas = [...o.boxes];
    if (o.fromDb) caixas.push(...caixasDoBanco(o));

    const raiz = path.resolve(__dirname, "..", "..", "..");
    const certDir = o.certDir || path.join(raiz, "var", "asuan-sim", "pki");
    fs.mkdirSync(certDir, { recursive: true });

    const tipoSinal = o.signalType === "Boolean" ? DataType.Boolean : DataType.Int16;
    const tipoDado = o.dataType === "Int16" ? DataType.Int16 : DataType.Byte;
    // The controller's memory: survives a restart of the server.
    const estado = { DSR: 0, DTR: 0, Data: new Array(32).fill(0) };
    const tipos = {};
    const porTipo = {
        Boolean: [DataType.Boolean, false], Byte: [DataType.Byte, 0], Int16: [DataType.Int16, 0],
        UInt16: [DataType.UInt16, 0], Int32: [DataType.Int32, 0], UInt32: [DataType.UInt32, 0],
        Float: [DataType.Float, 0], Double: [DataType.Double, 0], String: [DataType.String, ""],
    };
    for (const [nome, [, inicial]] of Object.entries(porTipo)) tipos[nome] = inicial;

    let proxima = 0;   // index of the next box to offer
    let oferecida = -1; // box whose data is up (DTR = 1), -1 = none
    let tomadas = 0;
    let servidor = null;
    let porta = o.port;

    const sinal = (v) => (o.signalType === "Boolean" ? !!v : v ? 1 : 0);

    function oferecer() {
        if (oferecida >= 0 || estado.DSR !== 1 || estado.DTR !== 0 || proxima >= caixas.length)
            return;
        const n = proxima++;
        const padrao = caixas[n];
        for (let i = 0; i < 32; ++i) estado.Data[i] = i < padrao.length ? padrao.charCodeAt(i) : 0;
        estado.DTR = 1;
        sinalMudou("DTR");
        oferecida = n;
        dizer(`box ${n + 1} offered at=${Date.now()}: ${padrao}`);
    }

    // One offer pending at a time, --interval after the last reason for it
    // (the module's DSR = 1, the previous box taken).
    let ofertaPendente = null;
    function agendarOferta() {
        if (o.interval <= 0) return setImmediate(oferecer);
        clearTimeout(ofertaPendente);
        ofertaPendente = setTimeout(oferecer, o.interval);
    }

    function tomada() {
        const n = oferecida;
        oferecida = -1;
        ++tomadas;
        dizer(`box ${n + 1} taken`);
        if (tomadas === caixas.length) {
            dizer("done");
            if (o.exitWhenDone) setTimeout(() => process.exit(0), 200);
        }
        if (o.stallAfter && tomadas === o.stallAfter) {
            dizer(`stalling ${o.stallMs} ms`);
            setImmediate(() => {
                Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, o.stallMs);
                dizer("answering again");
            });
        }
        if (o.restartAfter && tomadas === o.restartAfter) {
            setImmediate(reiniciar);
            return;
        }
        agendarOferta();
    }

    function escreveu(nome, v) {
        const n = Number(v);
        dizer(`write ${nome}=${n}`);
        if (nome === "DSR") {
            estado.DSR = n ? 1 : 0;
            sinalMudou("DSR");
            if (estado.DSR) agendarOferta();
        } else if (nome === "DTR") {
            estado.DTR = n ? 1 : 0;
            sinalMudou("DTR");
            if (!estado.DTR && oferecida >= 0) tomada();
        }
    }

    // The handshake signals are the controller's own memory: the server
    // reports their changes as they happen (exception-based monitored items,
    // minimum sampling interval 0) instead of sampling them.
    const sinais = {};
    function sinalMudou(nome) {
        const no = sinais[nome];
        if (no) no.emit("value_changed", no.readValue());
    }

    function variavel(ns, pai, nome, idTexto, dataType, get, set, amostragemMinima = 10) {
        return ns.addVariable({
            componentOf: pai,
            browseName: nome,
            nodeId: `s=${idTexto}`,
            dataType,
            minimumSamplingInterval: amostragemMinima,
            value: {
                get: () => new Variant({ dataType, value: get() }),
                set: (variante) => {
                    if (variante.dataType !== dataType) return StatusCodes.BadTypeMismatch;
                    set(variante.value);
                    return StatusCodes.Good;
                },
            },
        });
    }

    function montar(addressSpace) {
        const ns = addressSpace.getOwnNamespace();
        const objetos = addressSpace.rootFolder.objects;
        const linha = `Linha${o.line}`;
        const pasta = ns.addFolder(objetos, { browseName: linha, nodeId: `s=${linha}` });
        sinais.DSR = variavel(ns, pasta, "DSR", `${linha}.DSR`, tipoSinal, () => sinal(estado.DSR),
                              (v) => escreveu("DSR", v), 0);
        sinais.DTR = variavel(ns, pasta, "DTR", `${linha}.DTR`, tipoSinal, () => sinal(estado.DTR),
                              (v) => escreveu("DTR", v), 0);
        for (let i = 0; i < 32; ++i)
            variavel(ns, pasta, `Data[${i}]`, `${linha}.Data[${i}]`, tipoDado,
                     () => estado.Data[i], (v) => {
                         estado.Data[i] = Number(v);
                         dizer(`write Data[${i}]=${Number(v)}`);
                     });
        if (o.typeNodes) {
            const t = ns.addFolder(objetos, { browseName: "Tipos", nodeId: "s=Tipos" });
            for (const [nome, [dt]] of Object.entries(porTipo))
                variavel(ns, t, nome, `Tipos.${nome}`, dt, () => tipos[nome], (v) => {
                    tipos[nome] = v;
                    dizer(`write Tipos.${nome}=${v}`);
                });
            if (o.longText) {
                let longo = "";
                for (let i = 0; i < o.longText; ++i) longo += String(i % 10);
                variavel(ns, t, "Longo", "Tipos.Longo", DataType.String, () => longo, () => {});
            }
        }
        if (o.extraVars) {
            const e = ns.addFolder(objetos, { browseName: "Extras", nodeId: "s=Extras" });
            for (let i = 0; i < o.extraVars; ++i) {
                const nome = `Var${String(i).padStart(3, "0")}`;
                variavel(ns, e, nome, `Extras.${nome}`, DataType.Int32, () => i, () => {});
            }
        }
    }

    const usuarios = o.usersFile ? lerUsuarios(o.usersFile) : null;
    // A user is told apart by name only; the password is never printed.
    const gerenteUsuarios = {
        isValidUser: (nome, senha) => {
            const ok = !!usuarios && usuarios.has(nome) && usuarios.get(nome) === senha;
            dizer(`login user=${nome} ${ok ? "accepted" : "refused"}`);
            return ok;
        },
    };

    async function iniciar() {
        const gerenciador = new OPCUACertificateManager({
            rootFolder: certDir, automaticallyAcceptUnknownCertificate: !o.strictClients,
        });
        const opcoes = {
            port: porta,
            host: "127.0.0.1",
            hostname: "127.0.0.1",
            securityPolicies: o.policies.map((p) => SecurityPolicy[p]),
            securityModes: o.modes.map((m) => MessageSecurityMode[m]),
            allowAnonymous: o.anonymous,
            serverCertificateManager: gerenciador,
            certificateFile: o.certificate || path.join(certDir, "own", "certs", "asuan_sim.pem"),
            privateKeyFile: o.privateKey || path.join(certDir, "own", "private", "private_key.pem"),
            defaultSecureTokenLifetime: o.tokenLifetime,
            buildInfo: { productName: "Asuan controller simulator" },
        };
        if (usuarios) opcoes.userManager = gerenteUsuarios;
        if (o.applicationUri) opcoes.serverInfo = { applicationUri: o.applicationUri };
        servidor = new OPCUAServer(opcoes);
        await servidor.initialize();
        montar(servidor.engine.addressSpace);
        servidor.on("newChannel", (canal) => {
            dizer("channel opened");
            // A renewal shows as the first message under a new token id.
            let token = null;
            canal.on("message", (m) => {
                const t = m.securityHeader ? m.securityHeader.tokenId : undefined;
                if (t === undefined || t === token) return;
                if (token !== null) dizer(`token renewed id=${t}`);
                token = t;
            });
        });
        servidor.on("channelSecured", (canal) => {
            const politica = String(canal.securityPolicy || "").split("#").pop();
            dizer(`channel secured policy=${politica} mode=${MessageSecurityMode[canal.securityMode]}`);
        });
        servidor.on("closeChannel", () => dizer("channel closed"));
        servidor.on("create_session", (sessao) => {
            dizer("session created");
            // CloseSession when the client closed it; Timeout when it was
            // left behind and the server gave up on it.
            sessao.on("session_closed", (_s, _apagar, motivo) => dizer(`session closed ${motivo}`));
        });
        await servidor.start();
        porta = servidor.endpoints[0].port;
        dizer(`ready port=${porta} url=opc.tcp://127.0.0.1:${porta}`);
    }

    async function reiniciar() {
        dizer("restarting");
        const s = servidor;
        servidor = null;
        await s.shutdown(0);
        dizer("stopped");
        await new Promise((r) => setTimeout(r, o.restartPause));
        await iniciar();
        agendarOferta();
    }

    const encerrar = async () => {
        if (servidor) await servidor.shutdown(0).catch(() => {});
        process.exit(0);
    };
    process.on("SIGINT", encerrar);
    process.on("SIGTERM", encerrar);
    await iniciar();
}

main().catch((e) => {
    process.stderr.write(`asuan: ${e.message}\n`);
    process.exit(2);
});
