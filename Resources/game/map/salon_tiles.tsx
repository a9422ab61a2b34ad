<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="salon" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="8" columns="4">
 <image source="salon_tiles.png" width="136" height="68"/>
</tileset>
