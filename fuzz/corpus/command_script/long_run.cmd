frames 1000000
