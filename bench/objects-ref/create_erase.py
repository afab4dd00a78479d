# 100,000 instances of a class made and named in a table, then erased, as bench/objects-logo/create_erase.logo.


class Gadget:
    pass


objects = {}
for i in range(1, 100001):
    objects["gadget" + str(i)] = Gadget()
print(len(objects) + 1)
for i in range(1, 100001):
    del objects["gadget" + str(i)]
print(len(objects) + 1)
