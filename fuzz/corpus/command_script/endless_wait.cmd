dt 1e-30
wait 1e30
