# A kill reported to the mission controller sends a police car; the chase is let go when the crimes stop.
scene Playarea
wait 3
expect PolicePursuit.wantedLevel == 0
expect count "PoliceCar(Clone)" == 0
set PolicePursuit.coolDownTime 6
call UIManager.deadEnemyCount
expect PolicePursuit.crimes == 1
expect PolicePursuit.wantedLevel == 1
wait 1
expect count "PoliceCar(Clone)" == 1
expect count ChasePolice == 1
expect PolicePursuit.policeCars.count == 1
expect PolicePursuit.policeCars[0].tag == "Police"
expect "PoliceCar(Clone)"/ChasePolice._AIType == 1
expect "PoliceCar(Clone)"/ChasePolice.enabled == true
wait 6
expect PolicePursuit.wantedLevel == 0
expect "PoliceCar(Clone)"/ChasePolice.enabled == false
