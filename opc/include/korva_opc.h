/* OPC client library of the production module: the eleven entry points the
 * reading thread calls for conveyor controllers reached over OPC (and a wait
 * for an item's change), spoken to
 * the controller as OPC UA binary over TCP: security policy None,
 * Basic256Sha256 or Aes128_Sha256_RsaOaep in mode None, Sign or
 * SignAndEncrypt, anonymous or with a user name and password
 * (SetOPCTextOption).
 *
 *  - The server name is the endpoint URL: opc.tcp://host:port[/path].
 *  - Item names are NodeId texts ("ns=1;s=Linha4.DTR", "i=2258") or browse
 *    paths from the Objects folder ("Linha4/DTR"; an element may carry its
 *    namespace index, "1:DTR").
 *  - Values travel as text in OpcVariant: a read fills it with the value's
 *    text (Boolean as "1"/"0"), a write converts its text to the node's data
 *    type.
 *  - Failures are negative results (OPC_ERRO_*); ConnectOPC gives -1.
 *  - Every call may come from any thread; calls on one connection take turns.
 *  - Every request has a time limit (SetOPCOption "request_timeout_ms",
 *    default 5000, or the environment variable KORVA_OPC_REQUEST_TIMEOUT_MS).
 */
#ifndef KORVA_OPC_H
#define KORVA_OPC_H

#include <stdint.h>

#if defined(KORVA_OPC_BUILD)
#define KORVA_OPC_API __attribute__((visibility("default")))
#else
#define KORVA_OPC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the entry points besides handles (which are positive). */
enum {
    OPC_OK = 0,
    OPC_ERRO_CONEXAO = -1,   /* server not reached, connection lost */
    OPC_ERRO_PRAZO = -2,     /* the server did not answer in time */
    OPC_ERRO_PROTOCOLO = -3, /* malformed or oversized message from the server */
    OPC_ERRO_SERVIDOR = -4,  /* ERR message, service fault or Bad status code */
    OPC_ERRO_ARGUMENTO = -5, /* unknown handle, bad name or value text */
    OPC_ERRO_ITEM = -6,      /* the item name does not resolve on the server */
    OPC_ERRO_ASSINATURA = -7, /* the server refuses subscriptions (WatchOPCItem) */
    OPC_ERRO_SEGURANCA = -8   /* endpoint, certificate or login refused (GetOPCLastError) */
};

/* Results of WaitOPCItemChange besides the failures. */
enum { OPC_MUDOU = 1, OPC_SEM_MUDANCA = 2 };

#define OPC_TEXTO_MAX 256

/* A value as text. `tipo` is the OPC UA built-in type id of the value read
 * (1 Boolean, 3 Byte, 4 Int16, 5 UInt16, 6 Int32, 7 UInt32, 10 Float,
 * 11 Double, 12 String, ...; 0 = empty). `texto` is zero-terminated UTF-8,
 * cut to OPC_TEXTO_MAX - 1 bytes. For a write only `texto` counts. */
typedef struct OpcVariant {
    int32_t tipo;
    char texto[OPC_TEXTO_MAX];
} OpcVariant;

/* Windows FILETIME layout: 100 ns ticks since 1601-01-01 UTC. */
typedef int64_t OpcFileTime;

/* OLE date: days since 1899-12-30, the fraction is the time of day. */
typedef double OpcDate;

/* Quality bytes of a read. */
enum { OPC_QUALIDADE_BOA = 0xC0, OPC_QUALIDADE_INCERTA = 0x40, OPC_QUALIDADE_RUIM = 0x00 };

KORVA_OPC_API int32_t ConnectOPC(const char* maquina, const char* servidor, int32_t buffering);
KORVA_OPC_API int32_t AddOPCGroup(int32_t conexao, const char* nomeGrupo, int32_t* taxa,
                                  float* bandaMorta);
KORVA_OPC_API int32_t NumberOfOPCItems(int32_t conexao);
KORVA_OPC_API int32_t GetOPCItemName(int32_t conexao, int32_t indice, char* nome,
                                     int32_t tamanho);
KORVA_OPC_API int32_t AddOPCItem(int32_t conexao, int32_t grupo, const char* nomeItem);
KORVA_OPC_API int32_t ReadOPCItem(int32_t conexao, int32_t grupo, int32_t item, OpcVariant* valor,
                                  OpcFileTime* horario, int32_t* qualidade);
KORVA_OPC_API OpcDate ConvertFileTimeToVBDate(const OpcFileTime* horario, OpcDate* data);
KORVA_OPC_API int32_t WriteOPCItem(int32_t conexao, int32_t grupo, int32_t item,
                                   const OpcVariant* valor, int32_t assincrono);
KORVA_OPC_API int32_t DisconnectOPC(int32_t conexao);
KORVA_OPC_API int32_t RemoveOPCItem(int32_t conexao, int32_t grupo, int32_t item);
KORVA_OPC_API int32_t RemoveOPCGroup(int32_t conexao, int32_t grupo);

/* Waiting for a value without reading it over and over: WatchOPCItem makes
 * the server report the item's changes (an OPC UA subscription, sampled at the
 * server's fastest rate and published every 50 ms, on a channel and session of its own beside the
 * connection's, so reads and writes from other threads go on meanwhile).
 * WaitOPCItemChange waits up to `limiteMs` (0..600000) for the next change
 * reported: OPC_MUDOU with the newest value in `valor`, OPC_SEM_MUDANCA when
 * the time passed first, or a failure (OPC_ERRO_SERVIDOR for a Bad value,
 * OPC_ERRO_PRAZO when not even the server's keep-alive came in time).
 * The first report after a watch (or after a reconnect) is the current
 * value. A connection lost fails the call; the next call connects again and
 * subscribes anew. WatchOPCItem gives OPC_ERRO_ASSINATURA when the server
 * refuses subscriptions (the caller reads the item instead). Removing the
 * item, its group or the connection ends the watch. Optional for callers:
 * an older library lacks these two. */
KORVA_OPC_API int32_t WatchOPCItem(int32_t conexao, int32_t grupo, int32_t item);
KORVA_OPC_API int32_t WaitOPCItemChange(int32_t conexao, int32_t grupo, int32_t item,
                                        int32_t limiteMs, OpcVariant* valor);

/* Security, for every connection made from then on (each value a text):
 *   "security_policy" "None" (default), "Basic256Sha256", "Aes128_Sha256_RsaOaep"
 *   "security_mode"   "None" (default), "Sign", "SignAndEncrypt"; None goes
 *                     with policy None only
 *   "pki_dir"         the PKI folder: own/certs and own/private hold the
 *                     station's certificate and key (made on first use,
 *                     the key mode 0600), trusted/certs the servers'
 *                     certificates (or their issuers) it trusts; a server
 *                     certificate refused for want of trust is copied to
 *                     rejected/certs
 *   "user"            user name of the login; empty (default): anonymous
 *   "password_file"   file holding the user's password (its first line),
 *                     readable by its owner only; read at each login, the
 *                     password is kept no longer than the login takes
 * OPC_OK or OPC_ERRO_ARGUMENTO. */
KORVA_OPC_API int32_t SetOPCTextOption(const char* nome, const char* valor);

/* Why the calling thread's last failed call failed, for the operator:
 * OPC_MOTIVO_* in `motivo`, and in `detalhe` (zero-terminated, cut to
 * `tamanho`) what to name: the file of a refused certificate, the server's
 * reason for a refused login, the endpoints the server offers. Returns the
 * motive (OPC_MOTIVO_NENHUM after a success). */
enum {
    OPC_MOTIVO_NENHUM = 0,
    OPC_MOTIVO_OUTRO = 1,                      /* any other failure; detalhe: the text */
    OPC_MOTIVO_SEM_ENDPOINT = 2,               /* detalhe: what the server offers */
    OPC_MOTIVO_CERTIFICADO_NAO_CONFIAVEL = 3,  /* detalhe: the copy in rejected/certs */
    OPC_MOTIVO_CERTIFICADO_VENCIDO = 4,        /* detalhe: its end of validity */
    OPC_MOTIVO_CERTIFICADO_AINDA_NAO_VALIDO = 5, /* detalhe: its start of validity */
    OPC_MOTIVO_CERTIFICADO_URI = 6,            /* detalhe: its URIs and the server's */
    OPC_MOTIVO_CERTIFICADO_INVALIDO = 7,       /* unreadable, weak key, bad signature */
    OPC_MOTIVO_LOGIN_RECUSADO = 8,             /* detalhe: the server's status */
    OPC_MOTIVO_SENHA = 9,                      /* password file missing or open to others */
    OPC_MOTIVO_PKI = 10,                       /* the station's own certificate or key */
    OPC_MOTIVO_CERTIFICADO_PROPRIO_RECUSADO = 11, /* the server refused the station's
                                                     certificate; detalhe: its file */
    OPC_MOTIVO_LOGIN_NAO_OFERECIDO = 12,      /* detalhe: "anonymous" or "user" */
    OPC_MOTIVO_SENHA_DESPROTEGIDA = 13        /* the password would travel unencrypted */
};
KORVA_OPC_API int32_t GetOPCLastError(int32_t* motivo, char* detalhe, int32_t tamanho);

/* Settings, for every connection from the next request on:
 *   "request_timeout_ms"  time limit of one request (connect included), 100..600000
 *   "channel_lifetime_ms" secure channel lifetime asked of the server, 1000..3600000
 *   "max_message_bytes"   largest response accepted, 65536..67108864
 * OPC_OK or OPC_ERRO_ARGUMENTO. */
KORVA_OPC_API int32_t SetOPCOption(const char* nome, int32_t valor);

#ifdef __cplusplus
}
#endif

#endif
