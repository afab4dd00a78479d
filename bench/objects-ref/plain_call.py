# A plain function changing a global a million times, as bench/objects-logo/plain_call.logo.

n = 0


def bump():
    global n
    n = n + 1


for _ in range(1000000):
    bump()
print(n)
