<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Semantic analysis</name>
    <message>
        <source>%1Unknown procedure '%2'</source>
        <comment>Error code is "UNKCLPROC"</comment>
        <translation>%1Procedura sconosciuta '%2'</translation>
    </message>
    <message>
        <source>%1 %2 is not an event variable</source>
        <comment>Error code is "NOTRIGGER"</comment>
        <translation>%1 %2 non tradurre</translation>
    </message>
    <message>
        <source>%1 %2 is not an event variable</source>
        <translation>%1 %2 non tradurre</translation>
    </message>
    <message>
        <source>%1Exception handler not allowed inside WHILE, IF or CASE (%2)</source>
        <comment>Error code is "INVLCATCH"</comment>
        <translation>%1Gestore di eccezione non ammesso dentro WHILE, IF o CASE (%2)</translation>
    </message>
</context>
<context>
    <name>Syntax analysis</name>
    <message>
        <source>%1Unknown API name '%2'</source>
        <comment>Error code is "UNKAPINAM"</comment>
        <translation>%1contesto sbagliato '%2'</translation>
    </message>
</context>
<context>
    <name>Postpro error</name>
    <message>
        <source>check: XVL_TP_UTIME format should be in accordance with Longest integer format on this target. See %1 line into %2 file.</source>
        <comment>Error code is "UNEXPTIME"</comment>
        <translation>commento sbagliato %1 %2</translation>
    </message>
    <message>
        <source>check: XVL_TP_UTIME format should be in accordance with Longest integer format on this target. See %1 line into %2 file.</source>
        <comment>Error code is "MERGEPOST"</comment>
        <translation>controllo: formato XVL_TP_UTIME, riga %1 del file %2</translation>
    </message>
</context>
<context>
    <name>Fatal error</name>
    <message>
        <source>Internal error in the function %1</source>
        <comment>Error code is "ERRINTFCT"</comment>
        <translation>Errore interno nella funzione %1</translation>
    </message>
</context>
<context>
    <name>Information</name>
    <message>
        <source>%1%2</source>
        <comment>Error code is "STARTEXEC"</comment>
        <translation>avvio %1%2</translation>
    </message>
</context>
</TS>
