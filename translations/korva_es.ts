<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="pt_BR">
<context>
    <name>Conversoes</name>
    <message>
        <source>&apos;%1&apos; não é um valor numérico válido</source>
        <translation>&apos;%1&apos; no es un valor numérico válido</translation>
    </message>
</context>
<context>
    <name>DesignacaoPorta</name>
    <message>
        <source>A porta da impressora &quot;%1&quot; não é um dispositivo, uma fila de impressão nem uma impressora de rede (tcp://). Etiqueta não impressa! Verifique a porta da impressora da estação.</source>
        <translation>El puerto de impresora &quot;%1&quot; no es un dispositivo, una cola de impresión ni una impresora de red (tcp://). ¡Etiqueta no impresa! Verifique el puerto de impresora de la estación.</translation>
    </message>
</context>
<context>
    <name>EnlaceAplipack</name>
    <message>
        <source>Aguardando o controlador Aplipack %1 (nova tentativa em %2 s)...</source>
        <translation>Esperando el controlador Aplipack %1 (nuevo intento en %2 s)...</translation>
    </message>
    <message>
        <source>Conectando ao controlador Aplipack %1...</source>
        <translation>Conectando al controlador Aplipack %1...</translation>
    </message>
    <message>
        <source>Endereço do controlador Aplipack não parametrizado</source>
        <translation>Dirección del controlador Aplipack no configurada</translation>
    </message>
</context>
<context>
    <name>EnlaceTorfresma</name>
    <message>
        <source>Porta %1 do controlador Torfresma indisponível (nova tentativa em %2 s)...</source>
        <translation>Puerto %1 del controlador Torfresma no disponible (nuevo intento en %2 s)...</translation>
    </message>
</context>
<context>
    <name>EnviarArquivoPorta</name>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>¡Problemas al enviar datos a la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>¡Problemas al cerrar la conexión con la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al acceder al archivo de impresión &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>¡Problemas al leer el archivo de impresión &quot;%1&quot;!</translation>
    </message>
</context>
<context>
    <name>EnviarArquivoSpool</name>
    <message>
        <source>Código Técnico do Erro =&gt; </source>
        <translation>Código técnico del error =&gt; </translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>¡Impresora predeterminada no encontrada!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!</source>
        <translation>¡Problemas al agregar la impresión a la cola de impresión!</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!</source>
        <translation>¡Problemas al transferir los datos a la cola de impresión!</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!</source>
        <translation>¡Problemas al programar la impresión en la cola de impresión!</translation>
    </message>
</context>
<context>
    <name>EstadoImpressora</name>
    <message>
        <source>sem papel</source>
        <translation>sin papel</translation>
    </message>
    <message>
        <source>sem fita (ribbon)</source>
        <translation>sin cinta (ribbon)</translation>
    </message>
    <message>
        <source>cabeça de impressão aberta</source>
        <translation>cabezal de impresión abierto</translation>
    </message>
    <message>
        <source>em pausa</source>
        <translation>en pausa</translation>
    </message>
    <message>
        <source>memória de recepção cheia</source>
        <translation>memoria de recepción llena</translation>
    </message>
    <message>
        <source>cabeça de impressão superaquecida</source>
        <translation>cabezal de impresión sobrecalentado</translation>
    </message>
</context>
<context>
    <name>ImpressoraRede</name>
    <message>
        <source>Etiqueta não impressa! A impressora %1 não respondeu à consulta de estado. Verifique se está ligada e conectada.</source>
        <translation>¡Etiqueta no impresa! La impresora %1 no respondió a la consulta de estado. Verifique que esté encendida y conectada.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa! Impressora %1: %2. Verifique a impressora.</source>
        <translation>¡Etiqueta no impresa! Impresora %1: %2. Verifique la impresora.</translation>
    </message>
    <message>
        <source>A impressora %1 recebeu a etiqueta mas não concluiu a impressão. Etiqueta não impressa! Verifique a impressora.</source>
        <translation>La impresora %1 recibió la etiqueta pero no terminó de imprimirla. ¡Etiqueta no impresa! Verifique la impresora.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa! A impressora %1 aceitou a conexão mas parou de responder. Verifique a impressora.</source>
        <translation>¡Etiqueta no impresa! La impresora %1 aceptó la conexión pero dejó de responder. Verifique la impresora.</translation>
    </message>
</context>
<context>
    <name>ImprimirTextoPorta</name>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>¡Problemas al abrir la conexión con el puerto %1 de la impresora!</translation>
    </message>
</context>
<context>
    <name>MensagensErro</name>
    <message>
        <source>Não leitura de pré-etiqueta na balança</source>
        <translation>Pre-etiqueta no leída en la balanza</translation>
    </message>
    <message>
        <source>Não leitura de peso na balança</source>
        <translation>Peso no leído en la balanza</translation>
    </message>
    <message>
        <source>Peso fora do range ou diferente com o primário</source>
        <translation>Peso fuera del rango o distinto del primario</translation>
    </message>
    <message>
        <source>Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>Código no generado en el encajonado (la caja no existe)</translation>
    </message>
    <message>
        <source>Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>Código con etiqueta de caja ya generada (caja ya utilizada)</translation>
    </message>
    <message>
        <source>Código sem ordem de produção</source>
        <translation>Código sin orden de producción</translation>
    </message>
    <message>
        <source>Peso médio não coincide com pesagem</source>
        <translation>El peso medio no coincide con el pesaje</translation>
    </message>
    <message>
        <source>Peso abaixo do permitido</source>
        <translation>Peso por debajo del permitido</translation>
    </message>
    <message>
        <source>Peso acima do permitido</source>
        <translation>Peso por encima del permitido</translation>
    </message>
    <message>
        <source>Não leitura de quantidade de peças</source>
        <translation>Cantidad de piezas no leída</translation>
    </message>
    <message>
        <source>Quantidade de peças abaixo do permitido</source>
        <translation>Cantidad de piezas por debajo de la permitida</translation>
    </message>
    <message>
        <source>Quantidade de peças acima do permitido</source>
        <translation>Cantidad de piezas por encima de la permitida</translation>
    </message>
    <message>
        <source>Quantidade de OP acima do permitido</source>
        <translation>Cantidad de la OP por encima de la permitida</translation>
    </message>
    <message>
        <source>Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>La línea de producción no está activa o no es una línea automática</translation>
    </message>
    <message>
        <source>Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>Uso del peso estándar fuera de los límites mínimo y máximo permitidos</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>¡Ítem ya concluido!</translation>
    </message>
    <message>
        <source>Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>¡La cantidad de piezas informada supera la cantidad restante posible según la materia prima que entró en la producción!</translation>
    </message>
    <message>
        <source>Coleta de amostra não realizada!</source>
        <translation>¡Recolección de muestra no realizada!</translation>
    </message>
    <message>
        <source>Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>Diseño de etiqueta con diferencia en el tamaño de caracteres permitido.</translation>
    </message>
    <message>
        <source>Caixa selecionada para amostra.</source>
        <translation>Caja seleccionada para muestra.</translation>
    </message>
    <message>
        <source>Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>¡Esta OP ya alcanzó la cantidad de peso programada para este producto!</translation>
    </message>
    <message>
        <source>Falta pesar o restante da O.P</source>
        <translation>Falta pesar el resto de la OP</translation>
    </message>
    <message>
        <source>Não leitura de pré-etiqueta na Aplipack</source>
        <translation>Pre-etiqueta no leída en la Aplipack</translation>
    </message>
    <message>
        <source>Timeout do leitor (ERRO1) Torfresma</source>
        <translation>Tiempo de espera del lector agotado (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>Falha na leitura (ERRO2) Torfresma</source>
        <translation>Falla de lectura (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>Falha comunicaçõa balança (ERRO10) Torfresma</source>
        <translation>Falla de comunicación con la balanza (ERRO10) Torfresma</translation>
    </message>
    <message>
        <source>Falha balança (ERRO11) Torfresma</source>
        <translation>Falla de la balanza (ERRO11) Torfresma</translation>
    </message>
    <message>
        <source>Erro na impressão da etiqueta testeira</source>
        <translation>Error al imprimir la etiqueta de la caja</translation>
    </message>
    <message>
        <source>Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>Error al montar la estructura de lectura: cantidad de tags divergente</translation>
    </message>
    <message>
        <source>Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>Error al buscar los nombres de los tags en la tabla de parámetros</translation>
    </message>
    <message>
        <source>Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>Tag del servidor divergente o no configurado</translation>
    </message>
    <message>
        <source>Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>Tag del identificador de lectura divergente o no configurado</translation>
    </message>
    <message>
        <source>Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>Tag de los datos de la balanza divergente o no configurado</translation>
    </message>
    <message>
        <source>Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>Tag de confirmación de lectura divergente o no configurado</translation>
    </message>
    <message>
        <source>Erro geral</source>
        <translation>Error general</translation>
    </message>
    <message>
        <source>Número da caixa não gerado (verifique a numeração de etiquetas da empresa)</source>
        <translation>Número de caja no generado (verifique la numeración de etiquetas de la empresa)</translation>
    </message>
    <message>
        <source>Regra de amostragem do destino sem amostras aleatórias (verifique as quantidades de coleta do destino)</source>
        <translation>Regla de muestreo del destino sin muestras aleatorias (verifique las cantidades de recolección del destino)</translation>
    </message>
    <message>
        <source>Etiqueta Reimpressa</source>
        <translation>Etiqueta reimpresa</translation>
    </message>
    <message>
        <source>Gerado Lote Entrada</source>
        <translation>Lote de entrada generado</translation>
    </message>
    <message>
        <source>Caixa selecionada para Coleta de Amostra.</source>
        <translation>Caja seleccionada para recolección de muestra.</translation>
    </message>
    <message>
        <source>O.P já atingiu a quantidade de peso programada para este produto.</source>
        <translation>La OP ya alcanzó la cantidad de peso programada para este producto.</translation>
    </message>
    <message>
        <source>Banco de dados inacessível</source>
        <translation>Base de datos inaccesible</translation>
    </message>
</context>
<context>
    <name>ModeloGradeProducao</name>
    <message>
        <source>Registro</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translatorcomment>same text</translatorcomment>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>%1 (lido do equipamento: %2)</source>
        <translation>%1 (leído del equipo: %2)</translation>
    </message>
</context>
<context>
    <name>Pagina</name>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias contables</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Empresa:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Período:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Emisión:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Pág.:</translation>
    </message>
</context>
<context>
    <name>PainelFiguras</name>
    <message>
        <source>Caixas aceitas</source>
        <translation>Cajas aceptadas</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Cajas sin etiqueta</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Cajas rechazadas</translation>
    </message>
    <message>
        <source>Caixas/min (últimos 10 min)</source>
        <translation>Cajas/min (últimos 10 min)</translation>
    </message>
    <message>
        <source>Ciclo mediano (recebida → resposta)</source>
        <translation>Ciclo mediano (recibida → respuesta)</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translatorcomment>same text</translatorcomment>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>Rotinas</name>
    <message>
        <source>Aviso</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>SaidaArquivo</name>
    <message>
        <source>Etiqueta não impressa! A impressora %1 não recebeu a etiqueta em %2 s. Verifique se está ligada, conectada e com papel.</source>
        <translation>¡Etiqueta no impresa! La impresora %1 no recibió la etiqueta en %2 s. Verifique que esté encendida, conectada y con papel.</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Comienza con</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Termina con</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Buscar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Informe una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>Nenhuma impressora disponível.</source>
        <translation>Ninguna impresora disponible.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias contables</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Nenhuma impressora disponível.</source>
        <translation>Ninguna impresora disponible.</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de trabajo</translation>
    </message>
    <message>
        <source>Ping</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Ping</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualiza informaciones</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar proceso automáticamente</translation>
    </message>
    <message>
        <source>F10</source>
        <translatorcomment>same text</translatorcomment>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Detener automatización Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción automática - Conexión balanza/lector serie</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando el inicio del proceso...</translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la del equipo local.</translation>
    </message>
    <message>
        <source>Inicia ou para a automação da linha (tecla F10)</source>
        <translation>Inicia o detiene la automatización de la línea (tecla F10)</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados para iniciar a linha...</source>
        <translation>Esperando la base de datos para iniciar la línea...</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Cerrar la pantalla</translation>
    </message>
</context>
<context>
    <name>TRelatorioInconsistencias</name>
    <message>
        <source>Empresa</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Relación de inconsistencias contables</translation>
    </message>
</context>
<context>
    <name>TRelatorioListaErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de Errores del PLC / ERP</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Descripción del Error</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Página %1</translation>
    </message>
    <message>
        <source>Exemplos de leitura do PLC</source>
        <translation>Ejemplos de lectura del PLC</translation>
    </message>
</context>
<context>
    <name>TThreadLeitura</name>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP disponible - Esperando la respuesta del servidor Aplipack...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP disponible - Esperando la respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP disponible - Esperando...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando el proceso...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando la respuesta...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo el peso...</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;</translation>
    </message>
    <message>
        <source>endereço do controlador não parametrizado</source>
        <translation>dirección del controlador no configurada</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error en la rutina de pesaje genérica. Error:</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>¡ATENCIÓN! No hay balanzas configuradas. Por favor verifique.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>¡ATENCIÓN! Terminal sin puerto serie configurado. Por favor verifique.</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados...</source>
        <translation>Esperando la base de datos...</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados... %1 registro(s) no diário local</source>
        <translation>Esperando la base de datos... %1 registro(s) en el diario local</translation>
    </message>
    <message>
        <source> (%1 registro(s) no diário local)</source>
        <translation> (%1 registro(s) en el diario local)</translation>
    </message>
    <message>
        <source>Servidor OPC indisponível (%1) - aguardando...</source>
        <translation>Servidor OPC no disponible (%1) - esperando...</translation>
    </message>
    <message>
        <source>Leitor desconectado (%1) - aguardando a porta voltar...</source>
        <translation>Lector desconectado (%1) - esperando que vuelva el puerto...</translation>
    </message>
    <message>
        <source>Balança desconectada (%1) - aguardando a porta voltar...</source>
        <translation>Balanza desconectada (%1) - esperando que vuelva el puerto...</translation>
    </message>
</context>
<context>
    <name>korva::devices</name>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>El puerto de comunicación configurado &quot;%1&quot; no existe o no está disponible.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1:%2
%3</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;%1:%2
%3</translation>
    </message>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Dispositivo desconocido.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>¡Póngase en contacto con el soporte técnico!</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>¡Atención! ¡Balanza no encontrada! ¡Verifique si la balanza está encendida y conectada a la estación de trabajo!</translation>
    </message>
</context>
<context>
    <name>korva::dialogs::PesquisaBase</name>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>korva::dialogs::PesquisaPorCampo</name>
    <message>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Comienza</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Termina</translation>
    </message>
    <message>
        <source>Campo</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Campo</translation>
    </message>
    <message>
        <source>Operador</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Operador</translation>
    </message>
    <message>
        <source>Valor</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Valor</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation>Buscar</translation>
    </message>
</context>
</TS>
