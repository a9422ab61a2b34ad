#!/usr/bin/env python3
"""Writes the skinned sample model of the pack (Resources/models/bar.gltf with its buffer
bar.bin), the glTF fixtures of the model loader's tests (tests/data/nodes/models/) and a
binary seed of its fuzzing corpus.
Run from the repository root; the outputs are committed, so this is only needed to change
them. Pure Python.

The bar: 10 wide (x -5..5), 40 long (y 0..40), flat at z = 0, two bones: "lower" at the
origin and its child "upper" at y = 20. Rows at y 0 and 10 follow "lower", the row at 20
both halves, the rows at 30 and 40 "upper". Animation "bend" turns "upper" a quarter turn
to the left (counter-clockwise about z) over one second, "wave" a quarter turn to the right.
"""
import base64
import json
import math
import os
import struct

FLOAT, USHORT, UBYTE = 5126, 5123, 5121


class Gltf:
    def __init__(self):
        self.blob = bytearray()
        self.views = []
        self.accessors = []

    def accessor(self, kind, component, values, count, minmax=None):
        fmt = {FLOAT: "f", USHORT: "H", UBYTE: "B"}[component]
        while len(self.blob) % 4:
            self.blob.append(0)
        offset = len(self.blob)
        self.blob += struct.pack("<%d%s" % (len(values), fmt), *values)
        self.views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(self.blob) - offset})
        acc = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        if minmax:
            acc["min"], acc["max"] = minmax
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def document(self, nodes, meshes, skins, animations, uri):
        doc = {
            "asset": {"version": "2.0", "generator": "make_model_art.py"},
            "scene": 0,
            "scenes": [{"nodes": [i for i, n in enumerate(nodes) if not n.pop("_child", False)]}],
            "nodes": nodes,
            "meshes": meshes,
            "accessors": self.accessors,
            "bufferViews": self.views,
            "buffers": [{"byteLength": len(self.blob), "uri": uri}],
        }
        if skins:
            doc["skins"] = skins
        if animations:
            doc["animations"] = animations
        return doc


def quarter_turn(sign):
    s = math.sin(math.pi / 4) * sign
    return [0.0, 0.0, s, math.cos(math.pi / 4)]


def bar(bones=2, joints_override=None, first_index_override=None, nan_key=False, animated=True, skinned=True):
    """The bar model; the arguments make the loader's malformed fixtures."""
    g = Gltf()
    rows = [0, 10, 20, 30, 40]
    positions, uvs, joints, weights = [], [], [], []
    for r, y in enumerate(rows):
        for x in (-5, 5):
            positions += [x, y, 0]
            uvs += [(x + 5) / 10, 1 - y / 40]
            if y < 20:
                joints += [0, 0, 0, 0]; weights += [1, 0, 0, 0]
            elif y == 20:
                joints += [0, 1, 0, 0]; weights += [0.5, 0.5, 0, 0]
            else:
                joints += [1, 0, 0, 0]; weights += [1, 0, 0, 0]
    if bones > 2:  # every bone weighs on some vertex, or the importer leaves it out
        rows = [y / 2 for y in range(81)]
        positions, uvs, joints, weights = [], [], [], []
        for r, y in enumerate(rows):
            for side, x in enumerate((-5, 5)):
                positions += [x, y, 0]
                uvs += [(x + 5) / 10, 1 - y / 40]
                joints += [(2 * r + side) % bones, 0, 0, 0]
                weights += [1, 0, 0, 0]
    if joints_override is not None:
        joints[: len(joints_override)] = joints_override
    indices = []
    for r in range(len(positions) // 6 - 1):
        a, b, c, d = 2 * r, 2 * r + 1, 2 * r + 2, 2 * r + 3
        indices += [a, b, d, a, d, c]
    if first_index_override is not None:
        indices[0] = first_index_override
    attributes = {
        "POSITION": g.accessor("VEC3", FLOAT, positions, len(positions) // 3, ([-5, 0, 0], [5, 40, 0])),
        "TEXCOORD_0": g.accessor("VEC2", FLOAT, uvs, len(uvs) // 2),
    }
    if skinned:
        attributes["JOINTS_0"] = g.accessor("VEC4", UBYTE, joints, len(joints) // 4)
        attributes["WEIGHTS_0"] = g.accessor("VEC4", FLOAT, weights, len(weights) // 4)
    index_accessor = g.accessor("SCALAR", USHORT, indices, len(indices))
    meshes = [{"name": "bar", "primitives": [{"attributes": attributes, "indices": index_accessor}]}]

    # Bone nodes: "lower", "upper", then for the too-many-bones fixture a chain of extras.
    nodes = [{"name": "bar", "mesh": 0}]
    bone_nodes = []
    names = ["lower", "upper"] + ["extra%d" % i for i in range(bones - 2)]
    for i, name in enumerate(names):
        node = {"name": name}
        if i > 0:
            node["translation"] = [0, 20 if i == 1 else 1, 0]
            node["_child"] = True
        nodes.append(node)
        bone_nodes.append(len(nodes) - 1)
    for parent, child in zip(bone_nodes, bone_nodes[1:]):
        nodes[parent]["children"] = [child]
    skins = []
    if skinned:
        nodes[0]["skin"] = 0
        ibm, height = [], 0
        for i in range(len(names)):
            height += 0 if i == 0 else (20 if i == 1 else 1)
            ibm += [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -height, 0, 1]
        skins = [{"joints": bone_nodes, "skeleton": bone_nodes[0],
                  "inverseBindMatrices": g.accessor("MAT4", FLOAT, ibm, len(names))}]

    animations = []
    if animated:
        times = g.accessor("SCALAR", FLOAT, [0.0, 1.0], 2, ([0.0], [1.0]))
        for name, sign in (("bend", 1), ("wave", -1)):
            keys = [0.0, 0.0, 0.0, 1.0] + quarter_turn(sign)
            if nan_key and name == "wave":
                keys[4] = float("nan")
            out = g.accessor("VEC4", FLOAT, keys, 2)
            animations.append({"name": name,
                               "samplers": [{"input": times, "output": out, "interpolation": "LINEAR"}],
                               "channels": [{"sampler": 0, "target": {"node": bone_nodes[1], "path": "rotation"}}]})
    return g, nodes, meshes, skins, animations


def write(path, model, external_bin=None):
    g, nodes, meshes, skins, animations = model
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if external_bin:
        uri = external_bin
        with open(os.path.join(os.path.dirname(path), external_bin), "wb") as out:
            out.write(bytes(g.blob))
    else:
        uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(g.blob)).decode()
    doc = g.document(nodes, meshes, skins, animations, uri)
    with open(path, "w") as out:
        json.dump(doc, out, indent=1)
        out.write("\n")


def write_glb(path, model):
    """The same model as one binary file: the JSON chunk, then the buffer's BIN chunk."""
    g, nodes, meshes, skins, animations = model
    doc = g.document(nodes, meshes, skins, animations, uri=None)
    del doc["buffers"][0]["uri"]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    blob = bytes(g.blob) + b"\0" * (-len(g.blob) % 4)
    body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(blob), b"BIN\0") + blob
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def main():
    write("Resources/models/bar.gltf", bar(), external_bin="bar.bin")
    fixtures = "tests/data/nodes/models/"
    write(fixtures + "bar_still.gltf", bar(animated=False))          # skinned, no animations
    write(fixtures + "plate.gltf", bar(animated=False, skinned=False))  # static
    write(fixtures + "bad_index.gltf", bar(first_index_override=99))
    write(fixtures + "bad_joint.gltf", bar(joints_override=[7]))
    write(fixtures + "many_bones.gltf", bar(bones=61))
    write(fixtures + "nan_key.gltf", bar(nan_key=True))
    write_glb(fixtures + "bar.glb", bar())
    write_glb("tests/fuzz/corpus/gltf_model/bar.glb", bar())
    no_matrices = bar(animated=False)
    del no_matrices[3][0]["inverseBindMatrices"]
    write(fixtures + "skin_without_matrices.gltf", no_matrices)
    dangling = bar()
    dangling[1][0]["mesh"] = 5
    write(fixtures + "dangling_mesh.gltf", dangling)
    write_glb(fixtures + "long_chunk.glb", bar())
    with open(fixtures + "long_chunk.glb", "r+b") as out:  # the JSON chunk claims 4 GB
        out.seek(12)
        out.write(struct.pack("<I", 0xFFFFFFF0))
    with open(fixtures + "missing_buffer.gltf", "w") as out:
        doc = bar()
        json.dump(doc[0].document(*doc[1:], uri="nowhere.bin"), out)
    with open(fixtures + "escaping_buffer.gltf", "w") as out:
        doc = bar()
        json.dump(doc[0].document(*doc[1:], uri="../../../bar.bin"), out)


if __name__ == "__main__":
    main()
