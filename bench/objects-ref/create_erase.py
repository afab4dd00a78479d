# 100,000 instances of a class made and named in a table, then erased, as bench/objects-logo/create_erase.logo.


class Thing:
    pass


objects = {}
for i in range(1, 100001):
    objects["thing" + str(i)] = Thing()
print(len(objects) + 1)
for i in range(1, 100001):
    del objects["thing" + str(i)]
print(len(objects) + 1)
