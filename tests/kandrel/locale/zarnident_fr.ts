<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>ZarnIdent</name>
    <message>
        <source>Kandrel</source>
        <translation>Kandrel (fr)</translation>
    </message>
</context>
</TS>
