# A method called a million times, as bench/objects-logo/ask_call.logo and prefix_call.logo.


class Counter:
    def __init__(self):
        self.n = 0

    def bump(self):
        self.n = self.n + 1


c = Counter()
for _ in range(1000000):
    c.bump()
print(c.n)
