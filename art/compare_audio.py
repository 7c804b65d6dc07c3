#!/usr/bin/env python3
"""Exit 0 when two Ogg or MP3 files decode to the same length and samples that
differ by at most 1/1000 of full scale. usage: compare_audio.py a b"""
import subprocess
import sys
import tempfile
import os
import wave

import numpy as np


def decode(path, tmp):
    out = os.path.join(tmp, os.path.basename(path) + ".wav")
    if path.endswith(".ogg"):
        subprocess.run(["oggdec", "-Q", "-o", out, path], check=True)
    else:
        subprocess.run(["lame", "--quiet", "--decode", path, out], check=True)
    with wave.open(out) as w:
        return np.frombuffer(w.readframes(w.getnframes()), "<i2").astype(np.int32)


with tempfile.TemporaryDirectory() as tmp:
    a = decode(sys.argv[1], os.path.join(tmp))
    os.makedirs(os.path.join(tmp, "b"))
    b = decode(sys.argv[2], os.path.join(tmp, "b"))
sys.exit(0 if len(a) == len(b) and np.max(np.abs(a - b)) <= 33 else 1)
