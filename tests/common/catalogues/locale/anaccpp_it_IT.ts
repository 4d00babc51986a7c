<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>Warning (ana_c_cpp)</name>
    <message>
        <source>%1Not implemented %2 type search </source>
        <comment>Error code is "IMError (ana_c_cpp)CTYP"</comment>
        <translation>%1Ricerca del tipo %2 non implementata</translation>
    </message>
</context>
<context>
    <name>Information (ana_c_cpp)</name>
    <message>
        <source>%1Matches line %2</source>
        <comment>Error code is "MATCHLINE"</comment>
        <translation>%1Corrisponde alla riga %2</translation>
    </message>
</context>
</TS>
