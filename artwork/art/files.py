"""File writing shared by the build steps."""

import os


def write_if_changed(path, data):
    """Leaves an identical file alone, so the steps after it stay up to date; never leaves half a file."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
