# Checks an event log pair written from the same session: the compressed
# file is one zlib stream of exactly the plain file's bytes, and the plain
# file is well-formed ISO-8859-1 XML with the log's structure.
import sys
import xml.etree.ElementTree as ET
import zlib

plain_path, packed_path, uri = sys.argv[1], sys.argv[2], sys.argv[3]
plain = open(plain_path, "rb").read()
packed = open(packed_path, "rb").read()
assert packed[0] == 0x78, "not a zlib header"
assert zlib.decompress(packed) == plain, "inflated text differs"
assert plain.startswith(b'<?xml version="1.0" encoding="iso-8859-1"?>\n')

q = "{" + uri + "}"
root = ET.fromstring(plain)
assert root.tag == q + "log", root.tag
assert root.get("engine") == "QZTarvish v1.21"
rounds = root.findall(q + "round")
assert len(rounds) == 2, len(rounds)
names = [s.get("name") for s in rounds[0].find(q + "server").findall(q + "setting")]
expected = ["server name", "port", "modid", "mapid", "map", "game mode", "gametime", "maxplayers",
            "scorelimit", "norounds", "spawntime", "spawndelay", "gamestartdelay", "roundstartdelay",
            "soldierff", "vehicleff", "ticketratio", "internet", "alliedtr", "axistr", "coopskill",
            "coopcpu", "allownosecam", "freecamera", "externalviews", "autobalance", "tagdistance",
            "tagdistancescope", "kickback", "kickbacksplash", "soldierffonsplash", "vehicleffonsplash",
            "hitindication", "tkpunish"]
assert names == expected, names
event = rounds[0].find(q + "event")
params = {p.get("name"): p for p in event.findall(q + "param")}
text = params["text"]
assert text.text == "a<&>", repr(text.text)
nonprint = text.findall(q + "nonprint")
assert [int(n.text) for n in nonprint] == [9, 233]
assert nonprint[0].tail == "b", repr(nonprint[0].tail)
assert params["player_location"].get("type") == "string"
assert params["player_location"].text == "(unknown)"
stats = rounds[0].find(q + "roundstats")
assert stats.find(q + "winningteam").text == "0"
assert [t.get("team") for t in stats.findall(q + "teamtickets")] == ["1", "2"]
print("ok")
