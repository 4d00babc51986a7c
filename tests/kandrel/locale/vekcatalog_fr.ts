<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>Message</name>
    <message>
        <source>Checking directory &quot;%1&quot; ...
</source>
        <comment>%1 is a directory name</comment>
        <translation>Analyse (100% Ada) du répertoire &quot;%1&quot; ...
</translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>Error : missing link file name on command line.
</source>
        <translation>Erreur : nom du fichier de liens absent (%d).
</translation>
    </message>
</context>
</TS>
