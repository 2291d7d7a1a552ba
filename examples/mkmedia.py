# Writes a file of reproducible pseudo-random bytes: incompressible media for
# the sample product, large enough that an installation takes a moment.
import random, sys
path, size = sys.argv[1], int(sys.argv[2])
with open(path, "wb") as f:
    f.write(random.Random(20190102).randbytes(size))
