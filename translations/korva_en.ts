<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>Conversoes</name>
    <message>
        <source>&apos;%1&apos; não é um valor numérico válido</source>
        <translation>&apos;%1&apos; is not a valid number</translation>
    </message>
</context>
<context>
    <name>DesignacaoPorta</name>
    <message>
        <source>A porta da impressora &quot;%1&quot; não é um dispositivo, uma fila de impressão nem uma impressora de rede (tcp://). Etiqueta não impressa! Verifique a porta da impressora da estação.</source>
        <translation>The printer port &quot;%1&quot; is not a device, a print queue or a network printer (tcp://). Label not printed! Check the station&apos;s printer port.</translation>
    </message>
</context>
<context>
    <name>EnlaceAplipack</name>
    <message>
        <source>Aguardando o controlador Aplipack %1 (nova tentativa em %2 s)...</source>
        <translation>Waiting for the Aplipack controller %1 (next attempt in %2 s)...</translation>
    </message>
    <message>
        <source>Conectando ao controlador Aplipack %1...</source>
        <translation>Connecting to the Aplipack controller %1...</translation>
    </message>
    <message>
        <source>Endereço do controlador Aplipack não parametrizado</source>
        <translation>Aplipack controller address not configured</translation>
    </message>
</context>
<context>
    <name>EnlaceTorfresma</name>
    <message>
        <source>Porta %1 do controlador Torfresma indisponível (nova tentativa em %2 s)...</source>
        <translation>Torfresma controller port %1 unavailable (next attempt in %2 s)...</translation>
    </message>
</context>
<context>
    <name>EnviarArquivoPorta</name>
    <message>
        <source>Problemas ao abrir a porta %1 da impressora !</source>
        <translation>Problems opening printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao enviar dados para a impressora !</source>
        <translation>Problems sending data to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao fechar a conexão com a impressora !</source>
        <translation>Problems closing the connection to the printer!</translation>
    </message>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
    <message>
        <source>Problemas ao acessar o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems accessing the print file &quot;%1&quot;!</translation>
    </message>
    <message>
        <source>Problemas ao ler o arquivo de impressão &quot;%1&quot;!</source>
        <translation>Problems reading the print file &quot;%1&quot;!</translation>
    </message>
</context>
<context>
    <name>EnviarArquivoSpool</name>
    <message>
        <source>Código Técnico do Erro =&gt; </source>
        <translation>Technical error code =&gt; </translation>
    </message>
    <message>
        <source>Impressora Padrão não localizada !<byte value="xd"/>Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da Impressora selecionando por exemplo a porta &quot;LPT1&quot;!</source>
        <translation>Default printer not found!</translation>
    </message>
    <message>
        <source>Problemas ao adicionar a impressão na fila de Impressão!</source>
        <translation>Problems adding the job to the print queue!</translation>
    </message>
    <message>
        <source>Problemas ao transferir dados da impressão para fila de Impressão!</source>
        <translation>Problems transferring the job data to the print queue!</translation>
    </message>
    <message>
        <source>Problemas ao escalonar impressão na fila de Impressão!</source>
        <translation>Problems scheduling the job in the print queue!</translation>
    </message>
</context>
<context>
    <name>EstadoImpressora</name>
    <message>
        <source>sem papel</source>
        <translation>out of paper</translation>
    </message>
    <message>
        <source>sem fita (ribbon)</source>
        <translation>out of ribbon</translation>
    </message>
    <message>
        <source>cabeça de impressão aberta</source>
        <translation>print head open</translation>
    </message>
    <message>
        <source>em pausa</source>
        <translation>paused</translation>
    </message>
    <message>
        <source>memória de recepção cheia</source>
        <translation>receive buffer full</translation>
    </message>
    <message>
        <source>cabeça de impressão superaquecida</source>
        <translation>print head overheated</translation>
    </message>
</context>
<context>
    <name>ImpressoraRede</name>
    <message>
        <source>Etiqueta não impressa! A impressora %1 não respondeu à consulta de estado. Verifique se está ligada e conectada.</source>
        <translation>Label not printed! The printer %1 did not answer the status request. Check that it is switched on and connected.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa! Impressora %1: %2. Verifique a impressora.</source>
        <translation>Label not printed! Printer %1: %2. Check the printer.</translation>
    </message>
    <message>
        <source>A impressora %1 recebeu a etiqueta mas não concluiu a impressão. Etiqueta não impressa! Verifique a impressora.</source>
        <translation>The printer %1 received the label but did not finish printing it. Label not printed! Check the printer.</translation>
    </message>
    <message>
        <source>Etiqueta não impressa! A impressora %1 aceitou a conexão mas parou de responder. Verifique a impressora.</source>
        <translation>Label not printed! Printer %1 accepted the connection but stopped answering. Check the printer.</translation>
    </message>
</context>
<context>
    <name>ImprimirTextoPorta</name>
    <message>
        <source>Problemas ao abrir conexão com a porta %1 da impressora !</source>
        <translation>Problems opening the connection to printer port %1!</translation>
    </message>
</context>
<context>
    <name>MensagensErro</name>
    <message>
        <source>Não leitura de pré-etiqueta na balança</source>
        <translation>Pre-label not read at the scale</translation>
    </message>
    <message>
        <source>Não leitura de peso na balança</source>
        <translation>Weight not read at the scale</translation>
    </message>
    <message>
        <source>Peso fora do range ou diferente com o primário</source>
        <translation>Weight out of range or different from the primary</translation>
    </message>
    <message>
        <source>Código não gerado no encaixotamento (Caixa não existe)</source>
        <translation>Code not generated at boxing (box does not exist)</translation>
    </message>
    <message>
        <source>Código com etiqueta de caixa gerada (Caixa já utilizada)</source>
        <translation>Code already has a box label (box already used)</translation>
    </message>
    <message>
        <source>Código sem ordem de produção</source>
        <translation>Code without a production order</translation>
    </message>
    <message>
        <source>Peso médio não coincide com pesagem</source>
        <translation>Average weight does not match the weighing</translation>
    </message>
    <message>
        <source>Peso abaixo do permitido</source>
        <translation>Weight below the minimum allowed</translation>
    </message>
    <message>
        <source>Peso acima do permitido</source>
        <translation>Weight above the maximum allowed</translation>
    </message>
    <message>
        <source>Não leitura de quantidade de peças</source>
        <translation>Piece count not read</translation>
    </message>
    <message>
        <source>Quantidade de peças abaixo do permitido</source>
        <translation>Piece count below the minimum allowed</translation>
    </message>
    <message>
        <source>Quantidade de peças acima do permitido</source>
        <translation>Piece count above the maximum allowed</translation>
    </message>
    <message>
        <source>Quantidade de OP acima do permitido</source>
        <translation>Production order quantity above the maximum allowed</translation>
    </message>
    <message>
        <source>Linha de produção não está ativa ou não pertence a linha automática</source>
        <translation>Production line not active or not an automatic line</translation>
    </message>
    <message>
        <source>Utilização de peso padrão fora do limite mínimo e máximo permitidos</source>
        <translation>Standard weight used outside the allowed minimum and maximum</translation>
    </message>
    <message>
        <source>Item já concluído!</source>
        <translation>Item already completed!</translation>
    </message>
    <message>
        <source>Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!</source>
        <translation>The piece count given exceeds what the raw material that entered production still allows!</translation>
    </message>
    <message>
        <source>Coleta de amostra não realizada!</source>
        <translation>Sample not collected!</translation>
    </message>
    <message>
        <source>Layout de etiqueta com diferença no tamanho de caracteres permitidos.</source>
        <translation>Label layout differs from the allowed character length.</translation>
    </message>
    <message>
        <source>Caixa selecionada para amostra.</source>
        <translation>Box selected as a sample.</translation>
    </message>
    <message>
        <source>Esta O.P já atingiu a quantidade de peso programada para este produto!</source>
        <translation>This production order has already reached the weight planned for this product!</translation>
    </message>
    <message>
        <source>Falta pesar o restante da O.P</source>
        <translation>The rest of the production order still has to be weighed</translation>
    </message>
    <message>
        <source>Não leitura de pré-etiqueta na Aplipack</source>
        <translation>Pre-label not read by the Aplipack</translation>
    </message>
    <message>
        <source>Timeout do leitor (ERRO1) Torfresma</source>
        <translation>Reader time-out (ERRO1) Torfresma</translation>
    </message>
    <message>
        <source>Falha na leitura (ERRO2) Torfresma</source>
        <translation>Read failure (ERRO2) Torfresma</translation>
    </message>
    <message>
        <source>Falha comunicaçõa balança (ERRO10) Torfresma</source>
        <translation>Scale communication failure (ERRO10) Torfresma</translation>
    </message>
    <message>
        <source>Falha balança (ERRO11) Torfresma</source>
        <translation>Scale failure (ERRO11) Torfresma</translation>
    </message>
    <message>
        <source>Erro na impressão da etiqueta testeira</source>
        <translation>Box label printing error</translation>
    </message>
    <message>
        <source>Erro ao montar estrutura de leitura: Quantidade de tag&apos;s divergente</source>
        <translation>Error building the read structure: the tag count does not match</translation>
    </message>
    <message>
        <source>Erro ao buscar nomes da tag&apos;s na tabela de parâmetros</source>
        <translation>Error reading the tag names from the parameter table</translation>
    </message>
    <message>
        <source>Tag referente ao servidor divergente ou não parametrizada</source>
        <translation>Server tag does not match or is not configured</translation>
    </message>
    <message>
        <source>Tag referente ao identificador de leitura divergente ou não parametrizada</source>
        <translation>Read identifier tag does not match or is not configured</translation>
    </message>
    <message>
        <source>Tag referente aos dados da balança divergente ou não parametrizada</source>
        <translation>Scale data tag does not match or is not configured</translation>
    </message>
    <message>
        <source>Tag referente a confirmação de leitura divergente ou não parametrizada</source>
        <translation>Read confirmation tag does not match or is not configured</translation>
    </message>
    <message>
        <source>Erro geral</source>
        <translation>General error</translation>
    </message>
    <message>
        <source>Número da caixa não gerado (verifique a numeração de etiquetas da empresa)</source>
        <translation>Box number not generated (check the company&apos;s label numbering)</translation>
    </message>
    <message>
        <source>Regra de amostragem do destino sem amostras aleatórias (verifique as quantidades de coleta do destino)</source>
        <translation>The destination&apos;s sampling rule has no random samples (check the destination&apos;s collection quantities)</translation>
    </message>
    <message>
        <source>Etiqueta Reimpressa</source>
        <translation>Label reprinted</translation>
    </message>
    <message>
        <source>Gerado Lote Entrada</source>
        <translation>Entry lot created</translation>
    </message>
    <message>
        <source>Caixa selecionada para Coleta de Amostra.</source>
        <translation>Box selected for sample collection.</translation>
    </message>
    <message>
        <source>O.P já atingiu a quantidade de peso programada para este produto.</source>
        <translation>The production order has already reached the weight planned for this product.</translation>
    </message>
    <message>
        <source>Banco de dados inacessível</source>
        <translation>Database unreachable</translation>
    </message>
</context>
<context>
    <name>ModeloGradeProducao</name>
    <message>
        <source>Registro</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Serial</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>%1 (lido do equipamento: %2)</source>
        <translation>%1 (read from the equipment: %2)</translation>
    </message>
</context>
<context>
    <name>Pagina</name>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting posting inconsistencies</translation>
    </message>
    <message>
        <source>Empresa:</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>Período:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Emissão:</source>
        <translation>Issued:</translation>
    </message>
    <message>
        <source>Pag.:</source>
        <translation>Page:</translation>
    </message>
</context>
<context>
    <name>PainelFiguras</name>
    <message>
        <source>Caixas aceitas</source>
        <translation>Boxes accepted</translation>
    </message>
    <message>
        <source>Caixas sem etiqueta</source>
        <translation>Boxes without label</translation>
    </message>
    <message>
        <source>Caixas recusadas</source>
        <translation>Boxes refused</translation>
    </message>
    <message>
        <source>Caixas/min (últimos 10 min)</source>
        <translation>Boxes/min (last 10 min)</translation>
    </message>
    <message>
        <source>Ciclo mediano (recebida → resposta)</source>
        <translation>Median cycle (received → reply)</translation>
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
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>SaidaArquivo</name>
    <message>
        <source>Etiqueta não impressa! A impressora %1 não recebeu a etiqueta em %2 s. Verifique se está ligada, conectada e com papel.</source>
        <translation>Label not printed! Printer %1 did not take the label within %2 s. Check that it is on, connected and has paper.</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translatorcomment>same text</translatorcomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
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
        <translation>Filter error!</translation>
    </message>
    <message>
        <source>Conteúdo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Starts with</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Ends with</translation>
    </message>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Find</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Find</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Choose one of the states, &quot;Active&quot; or &quot;Inactive&quot;!</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invert selection</translation>
    </message>
    <message>
        <source>Ativos</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactive</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Visualização</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Last page</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Largura da Página</source>
        <translation>Page Width</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Whole Page</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Normal Size</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Go to page ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Nenhuma impressora disponível.</source>
        <translation>No printer available.</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting inconsistencies</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Print the report</translation>
    </message>
    <message>
        <source>Nenhuma impressora disponível.</source>
        <translation>No printer available.</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for the weighing...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Production line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Ping</source>
        <translatorcomment>same text</translatorcomment>
        <translation>Ping</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>PLC/ERP error table</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Legend:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart automatically</translation>
    </message>
    <message>
        <source>F10</source>
        <translatorcomment>same text</translatorcomment>
        <translation>F10</translation>
    </message>
    <message>
        <source>- Parar Automação Asuan</source>
        <translation>- Stop Asuan automation</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated production - Serial scale/reader</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting for the process to start...</translation>
    </message>
    <message>
        <source>Advertência</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server date/time is very different from this computer.</translation>
    </message>
    <message>
        <source>Inicia ou para a automação da linha (tecla F10)</source>
        <translation>Starts or stops the line&apos;s automation (F10 key)</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados para iniciar a linha...</source>
        <translation>Waiting for the database to start the line...</translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a tela</source>
        <translation>Close the window</translation>
    </message>
</context>
<context>
    <name>TRelatorioInconsistencias</name>
    <message>
        <source>Empresa</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Relação Inconsistências Contabilização</source>
        <translation>Accounting posting inconsistencies</translation>
    </message>
</context>
<context>
    <name>TRelatorioListaErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>PLC / ERP Error Table</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>DataMatrix Code</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Error Description</translation>
    </message>
    <message>
        <source>Página %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>Exemplos de leitura do PLC</source>
        <translation>PLC reading examples</translation>
    </message>
</context>
<context>
    <name>TThreadLeitura</name>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP available - Waiting for the Aplipack server&apos;s reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP available - Waiting for the reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP available - Waiting...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Running the process...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing the reply...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading the weight...</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;</source>
        <translation>Could not open the communication port &quot;</translation>
    </message>
    <message>
        <source>endereço do controlador não parametrizado</source>
        <translation>controller address not configured</translation>
    </message>
    <message>
        <source>Erro na Rotina de Pesagem Genérica. Erro:</source>
        <translation>Error in the generic weighing routine. Error:</translation>
    </message>
    <message>
        <source>ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.</source>
        <translation>ATTENTION! No scales are configured. Please check.</translation>
    </message>
    <message>
        <source>ATENÇÃO! Terminal sem porta serial configurada. Por favor verifique.</source>
        <translation>ATTENTION! This terminal has no serial port configured. Please check.</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados...</source>
        <translation>Waiting for the database...</translation>
    </message>
    <message>
        <source>Aguardando o banco de dados... %1 registro(s) no diário local</source>
        <translation>Waiting for the database... %1 row(s) in the local journal</translation>
    </message>
    <message>
        <source> (%1 registro(s) no diário local)</source>
        <translation> (%1 row(s) in the local journal)</translation>
    </message>
    <message>
        <source>Servidor OPC indisponível (%1) - aguardando...</source>
        <translation>OPC server unavailable (%1) - waiting...</translation>
    </message>
    <message>
        <source>Leitor desconectado (%1) - aguardando a porta voltar...</source>
        <translation>Reader disconnected (%1) - waiting for the port to come back...</translation>
    </message>
    <message>
        <source>Balança desconectada (%1) - aguardando a porta voltar...</source>
        <translation>Scale disconnected (%1) - waiting for the port to come back...</translation>
    </message>
</context>
<context>
    <name>korva::devices</name>
    <message>
        <source>Porta de Comunicação parametrizada &quot;%1&quot; não existe ou está indisponível.</source>
        <translation>The configured communication port &quot;%1&quot; does not exist or is unavailable.</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1:%2
%3</source>
        <translation>Could not open the communication port &quot;%1:%2
%3</translation>
    </message>
    <message>
        <source>Dispositivo desconhecido.</source>
        <translation>Unknown device.</translation>
    </message>
    <message>
        <source>Entre em contato com o suporte técnico!</source>
        <translation>Please contact technical support!</translation>
    </message>
    <message>
        <source>Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!</source>
        <translation>Attention! Scale not found! Check that the scale is switched on and connected to the workstation!</translation>
    </message>
</context>
<context>
    <name>korva::dialogs::PesquisaBase</name>
    <message>
        <source>Pesquisa </source>
        <translation>Search </translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translatorcomment>same text</translatorcomment>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translatorcomment>same text</translatorcomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>korva::dialogs::PesquisaPorCampo</name>
    <message>
        <source>Contendo</source>
        <translation>Contains</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Starts</translation>
    </message>
    <message>
        <source>Finalizado</source>
        <translation>Ends</translation>
    </message>
    <message>
        <source>Campo</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>Operador</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Upper case</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>&amp;Lower case</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Exact</translation>
    </message>
    <message>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Search</translation>
    </message>
    <message>
        <source>Pesquisar</source>
        <translation>Search</translation>
    </message>
</context>
</TS>
