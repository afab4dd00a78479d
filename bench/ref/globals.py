# A loop that changes globals, as bench/logo/globals.logo.

total = 0
steps = 0
SIZE = 600000
for repcount in range(1, SIZE + 1):
    total = (total * 31 + repcount) % 1000003
    steps = steps + 1
print(total + steps)
