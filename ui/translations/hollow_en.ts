<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DlpHollowWidget</name>
    <message>
        <source>hollowTitle</source>
        <translation>Hollowing</translation>
    </message>
    <message>
        <source>hollowEnable</source>
        <translation>Enable hollowing</translation>
    </message>
    <message>
        <source>hollowWall</source>
        <translation>Wall thickness</translation>
    </message>
    <message>
        <source>hollowHoles</source>
        <translation>Drain holes</translation>
    </message>
    <message>
        <source>hollowHoleDiameter</source>
        <translation>Hole diameter</translation>
    </message>
    <message>
        <source>hollowAddHole</source>
        <translation>Add hole</translation>
    </message>
    <message>
        <source>hollowRemoveHole</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>hollowHoleItem</source>
        <translation>%1: (%2, %3, %4) mm, Ø %5 mm</translation>
    </message>
</context>
</TS>
