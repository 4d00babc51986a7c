<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Errors (bibli)</name>
    <message>
        <source>%1Integer operation overflow %2</source>
        <comment>Error code is "OVERFLOW"</comment>
        <translation>%1Overflow di operazione intera %2</translation>
    </message>
</context>
<context>
    <name>Internal Errors (bibli)</name>
    <message>
        <source>%1Program shutdown: internal error, contact your software representative %2</source>
        <comment>Error code is "ERRINTERN"</comment>
        <translation>%1Arresto del programma: errore interno %2</translation>
    </message>
</context>
<context>
    <name>Fatal Errors (bibli)</name>
    <message>
        <source>%1%2</source>
        <comment>Error code is "ERRPROCES"</comment>
        <translation>non tradurre %1%2</translation>
    </message>
    <message>
        <source>%1%2</source>
        <translation>non tradurre %1%2</translation>
    </message>
</context>
</TS>
