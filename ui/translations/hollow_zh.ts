<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DlpHollowWidget</name>
    <message>
        <source>hollowTitle</source>
        <translation>抽壳</translation>
    </message>
    <message>
        <source>hollowEnable</source>
        <translation>启用抽壳</translation>
    </message>
    <message>
        <source>hollowWall</source>
        <translation>壁厚</translation>
    </message>
    <message>
        <source>hollowHoles</source>
        <translation>排液孔</translation>
    </message>
    <message>
        <source>hollowHoleDiameter</source>
        <translation>孔直径</translation>
    </message>
    <message>
        <source>hollowAddHole</source>
        <translation>添加孔</translation>
    </message>
    <message>
        <source>hollowRemoveHole</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>hollowHoleItem</source>
        <translation>%1：(%2, %3, %4) mm，直径 %5 mm</translation>
    </message>
</context>
</TS>
